#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <memory>

#include "windows/ScreenGrab.h"
#include "windows/WaylandScreenGrab.h"

namespace {

QString lastFailure;

}  // namespace

// Qt reads the screen's part of the X server's root window; on Wayland it gives a null pixmap,
// and the compositor's own way has to serve.
QPixmap GrabScreen(QScreen& screen, const QRect&) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    if (std::optional<QPixmap> shot = GrabKWinOutput(screen, &lastFailure)) return *shot;
    return GrabGrimOutput(screen, &lastFailure);
  }
  QPixmap shot = screen.grabWindow(0);
  if (shot.isNull()) lastFailure = QStringLiteral("Snímek obrazovky chybí: X server jej nedal.");
  return shot;
}

QString ScreenGrabFailure() { return lastFailure; }

namespace {

// Long enough for a busy window manager, short enough that the overlay never seems to hang.
constexpr int kLongestWaitMs = 400;

// The window's outermost window below the root: the frame that the window manager put it in, or
// the window itself.
xcb_window_t Outermost(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    if (!tree || tree->parent == XCB_NONE || tree->parent == tree->root) return window;
    window = tree->parent;
  }
}

bool Viewable(xcb_connection_t* connection, xcb_window_t window) {
  const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window),
                                      nullptr),
      &std::free);
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

// A hidden window's frame stays on the screen until the window manager has handled the unmap, and
// a snapshot taken meanwhile would show it.
void WaitUntilOffScreen(const std::vector<const QWidget*>& hidden) {
  // A Wayland compositor has the windows' end once it has answered a round trip that follows
  // it; the picture it gives next is drawn without them.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    QGuiApplication::sync();
    return;
  }
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  std::vector<xcb_window_t> frames;
  for (const QWidget* window : hidden)
    if (window->testAttribute(Qt::WA_WState_Created))
      frames.push_back(Outermost(connection, xcb_window_t(window->winId())));
  QElapsedTimer waited;
  waited.start();
  const auto anyShown = [&] {
    for (xcb_window_t frame : frames)
      if (Viewable(connection, frame)) return true;
    return false;
  };
  while (anyShown() && waited.elapsed() < kLongestWaitMs) QThread::msleep(5);
}

std::optional<QPoint> PhysicalPointer() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!x11 || !x11->connection() || !screen) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!root) return std::nullopt;
  const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root->root), nullptr),
      &std::free);
  if (!pointer) return std::nullopt;
  return QPoint(pointer->root_x, pointer->root_y);
}
