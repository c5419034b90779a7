#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstring>
#include <memory>

#include "windows/ButtonPositions.h"

namespace {

// XInput's major opcode, or -1 where the server has none (Qt then takes the core events).
int XInputOpcode() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return -1;
  xcb_connection_t* connection = x11->connection();
  const char name[] = "XInputExtension";
  const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
      xcb_query_extension_reply(connection,
                                xcb_query_extension(connection, std::strlen(name), name), nullptr),
      &std::free);
  return reply && reply->present ? reply->major_opcode : -1;
}

// XInput's positions are fixed point numbers with 16 bits of fraction; a pixel is the whole part.
int Pixel(xcb_input_fp1616_t value) { return int(value >> 16); }

}  // namespace

bool ButtonPositions::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* button = static_cast<const xcb_button_press_event_t*>(message);
      Record(button->time, QPoint(button->root_x, button->root_y));
      break;
    }
    case XCB_GE_GENERIC: {
      if (m_extension < 0) m_extension = XInputOpcode();
      const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
      if (m_extension < 0 || generic->extension != m_extension) break;
      if (generic->event_type != XCB_INPUT_BUTTON_PRESS &&
          generic->event_type != XCB_INPUT_BUTTON_RELEASE)
        break;
      const auto* button = static_cast<const xcb_input_button_press_event_t*>(message);
      Record(button->time, QPoint(Pixel(button->root_x), Pixel(button->root_y)));
      break;
    }
    default:
      break;
  }
  return false;
}
