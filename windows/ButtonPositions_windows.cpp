#include <windows.h>

#include <QByteArray>

#include "windows/ButtonPositions.h"

// Qt runs the program aware of each monitor's scale, so a message's position, the one
// GetMessagePos gives, is in physical pixels from the primary screen's top-left; Qt stamps its
// mouse events with the message's time.
bool ButtonPositions::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("windows_generic_MSG")) return false;
  const MSG* msg = static_cast<const MSG*>(message);
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      Record(msg->time, QPoint(msg->pt.x, msg->pt.y));
      break;
    default:
      break;
  }
  return false;
}
