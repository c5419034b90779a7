#include <QtGlobal>

#include "monitor/Session.h"

// A Wayland compositor gives no program the pointer's position over another program's window,
// and Qt would run this program through XWayland, where the position freezes at every other
// window's edge: refuse rather than watch wrongly.
std::optional<QString> SessionRefusal() {
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland"))
    return std::nullopt;
  return QStringLiteral("Mivok potřebuje sezení X11; ve Waylandu nemůže sledovat ukazatel myši.");
}
