#include "DesktopBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtEndian>

uint FakeNotifications::Notify(const QString&, uint, const QString&, const QString& summary,
                               const QString& body, const QStringList&, const QVariantMap&, int) {
  notices.append({summary, body});
  return uint(notices.size());
}

QString FakeNotifications::GetServerInformation(QString& vendor, QString& version,
                                                QString& specVersion) {
  vendor = QStringLiteral("test");
  version = QStringLiteral("1");
  specVersion = QStringLiteral("1.2");
  return QStringLiteral("stand-in");
}

void FakeTrayHost::RegisterStatusNotifierItem(const QString& service) {
  items.append(service);
  emit StatusNotifierItemRegistered(service);
}

namespace {

int s_buses = 0;

// The reply's first value, for a property read with Properties.Get.
QDBusArgument PropertyValue(const QDBusMessage& reply) {
  return reply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
}

// Pictures as the tray protocol sends them: width, height and ARGB32 in network byte order.
QImage LargestPicture(const QDBusArgument& pictures) {
  QImage largest;
  pictures.beginArray();
  while (!pictures.atEnd()) {
    int width = 0, height = 0;
    QByteArray bytes;
    pictures.beginStructure();
    pictures >> width >> height >> bytes;
    pictures.endStructure();
    if (width <= largest.width() || bytes.size() != qsizetype(width) * height * 4) continue;
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.setPixel(
            x, y, qFromBigEndian<quint32>(bytes.constData() + (qsizetype(y) * width + x) * 4));
    largest = picture;
  }
  pictures.endArray();
  return largest;
}

// A menu item in the layout of com.canonical.dbusmenu: its id, its properties and its children.
void ReadMenuItem(const QDBusArgument& item, QMap<QString, bool>& items) {
  int id = 0;
  QVariantMap properties;
  item.beginStructure();
  item >> id >> properties;
  if (properties.contains(QStringLiteral("label")))
    items.insert(properties.value(QStringLiteral("label")).toString(),
                 properties.value(QStringLiteral("enabled"), true).toBool());
  item.beginArray();
  while (!item.atEnd()) {
    QDBusVariant child;
    item >> child;
    ReadMenuItem(child.variant().value<QDBusArgument>(), items);
  }
  item.endArray();
  item.endStructure();
}

}  // namespace

DesktopBus::~DesktopBus() {
  if (m_connection) {
    m_connection.reset();
    QDBusConnection::disconnectFromBus(m_connectionName);
  }
  if (m_daemon.state() != QProcess::NotRunning) {
    m_daemon.kill();
    m_daemon.waitForFinished();
  }
}

bool DesktopBus::Start() {
  m_daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
  if (!m_daemon.waitForStarted()) return false;
  while (!m_daemon.canReadLine())
    if (!m_daemon.waitForReadyRead(30000)) return false;
  m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
  m_connectionName = QStringLiteral("desktop-bus-%1").arg(++s_buses);
  m_connection = QDBusConnection::connectToBus(m_address, m_connectionName);
  return m_connection->isConnected() && m_connection->registerService(QStringLiteral("test.mv"));
}

bool DesktopBus::ServeNotifications() {
  return m_connection->registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                      &m_notifications, QDBusConnection::ExportAllContents) &&
         m_connection->registerService(QStringLiteral("org.freedesktop.Notifications"));
}

bool DesktopBus::ServeTray() {
  return m_connection->registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_tray,
                                      QDBusConnection::ExportAllContents) &&
         m_connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

std::optional<TrayIconState> DesktopBus::TrayIcon() const {
  if (m_tray.items.isEmpty()) return std::nullopt;
  const QString service = m_tray.items.first();
  const auto property = [&](const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    return m_connection->call(get);
  };
  TrayIconState state;
  // The tooltip: an icon name, pictures, a title and a text.
  const QDBusMessage toolTip = property(QStringLiteral("ToolTip"));
  if (toolTip.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  const QDBusArgument tip = PropertyValue(toolTip);
  QString iconName, text;
  tip.beginStructure();
  tip >> iconName;
  LargestPicture(tip);
  tip >> state.toolTip >> text;
  tip.endStructure();
  const QDBusMessage pictures = property(QStringLiteral("IconPixmap"));
  if (pictures.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  state.picture = LargestPicture(PropertyValue(pictures));

  const QDBusMessage menuPath = property(QStringLiteral("Menu"));
  const QDBusObjectPath menu =
      qdbus_cast<QDBusObjectPath>(menuPath.arguments().value(0).value<QDBusVariant>().variant());
  QDBusMessage getLayout = QDBusMessage::createMethodCall(
      service, menu.path(), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
  getLayout << 0 << -1 << QStringList();
  const QDBusMessage layout = m_connection->call(getLayout);
  if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() < 2)
    return std::nullopt;
  ReadMenuItem(layout.arguments().at(1).value<QDBusArgument>(), state.menuItems);
  return state;
}
