// The freedesktop.org notification service, on the session bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include "monitor/DesktopNotice.h"

bool ShowDesktopNotice(const QString& message) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Application, no notice to replace, icon, title, text, no actions, normal urgency, and the
  // service's own time on the screen.
  notify << QStringLiteral("Mivok") << 0u << QStringLiteral("dialog-warning")
         << QStringLiteral("Mivok") << message << QStringList()
         << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}} << -1;
  // A service that the bus starts on demand may take a moment; one that hangs must not hold up
  // the monitor for long.
  constexpr int kReplyMs = 5000;
  return bus.call(notify, QDBus::Block, kReplyMs).type() == QDBusMessage::ReplyMessage;
}
