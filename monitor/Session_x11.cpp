#include <xcb/xcb.h>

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

std::optional<QString> DisplayRefusal() {
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    // A Wayland session without XWayland: that message says what to do.
    if (std::optional<QString> wayland = SessionRefusal()) return wayland;
    return QStringLiteral(
        "Mivok potřebuje sezení X11, ale žádné nenašel (proměnná DISPLAY není nastavena).");
  }
  xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
  const bool reached = !xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (reached) return std::nullopt;
  return QStringLiteral(
             "Mivok se nemůže připojit k X serveru %1, a proto nemůže sledovat "
             "ukazatel myši.")
      .arg(QString::fromLocal8Bit(display));
}
