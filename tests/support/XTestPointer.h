#pragma once
// The pointer moved as a mouse moves it, through XTest. A program that follows the device's moves
// (XInput 2 raw motion, as the monitor program does) sees such a move; a warp of the pointer, which
// is what xdotool's mousemove makes, it never sees.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QPoint>
#include <cstdint>
#include <cstdlib>

// To a position of the root window. False when the X server refused the move; once it returns,
// the server has made it.
inline bool MovePointerAsMouse(xcb_connection_t* connection, QPoint to) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_test_fake_input_checked(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME,
                                              root, std::int16_t(to.x()), std::int16_t(to.y()), 0));
  const bool moved = error == nullptr;
  std::free(error);
  return moved;
}

// The button pressed (or released) where the pointer is, and the pointer moved on to `then` in the
// same batch of requests: the program under it gets the button's event only once the pointer has
// left, as when a fast drag outruns a busy program. False when the server refused either.
inline bool ButtonThenMoveAsMouse(xcb_connection_t* connection, bool press, std::uint8_t button,
                                  QPoint then) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_void_cookie_t pressed =
      xcb_test_fake_input_checked(connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button,
                                  XCB_CURRENT_TIME, root, 0, 0, 0);
  const xcb_void_cookie_t moved =
      xcb_test_fake_input_checked(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                                  std::int16_t(then.x()), std::int16_t(then.y()), 0);
  bool done = true;
  for (const xcb_void_cookie_t cookie : {pressed, moved}) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    done = done && error == nullptr;
    std::free(error);
  }
  return done;
}
