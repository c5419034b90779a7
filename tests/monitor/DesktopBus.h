#pragma once
// A session bus of the test's own, with small stand-ins for two services of a desktop that the
// monitor program uses through it: the notification service, which records what it is asked to
// show, and the host of tray icons (StatusNotifierWatcher), through which the test reads the
// icon, its tooltip and its menu as a panel would.

#include <QDBusConnection>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct Notice {
    QString summary;
    QString body;
  };
  QList<Notice> notices;

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int timeoutMs);
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
  void CloseNotification(uint) {}

 signals:
  void NotificationClosed(uint id, uint reason);
  void ActionInvoked(uint id, const QString& actionKey);
};

class FakeTrayHost : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
 public:
  bool HostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QStringList Items() const { return items; }
  QStringList items;  // the bus names of the icons shown

 public slots:
  void RegisterStatusNotifierItem(const QString& service);
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();
};

// What a tray icon shows, as a panel reads it.
struct TrayIconState {
  QString toolTip;
  QImage picture;                 // the largest of its pictures
  QMap<QString, bool> menuItems;  // each item's text, and whether it is enabled
};

class DesktopBus {
 public:
  DesktopBus() = default;
  DesktopBus(const DesktopBus&) = delete;
  DesktopBus& operator=(const DesktopBus&) = delete;
  ~DesktopBus();

  // Starts the bus; false when dbus-daemon cannot be started.
  bool Start();
  // For DBUS_SESSION_BUS_ADDRESS of the programs that are to use this bus.
  QString Address() const { return m_address; }
  // Serve a stand-in on the bus.
  bool ServeNotifications();
  bool ServeTray();

  const FakeNotifications& Notifications() const { return m_notifications; }
  void ClearNotices() { m_notifications.notices.clear(); }
  // The icon registered first with the tray host, as shown now; nothing when there is none.
  std::optional<TrayIconState> TrayIcon() const;

 private:
  QProcess m_daemon;
  QString m_address;
  QString m_connectionName;
  std::optional<QDBusConnection> m_connection;
  FakeNotifications m_notifications;
  FakeTrayHost m_tray;
};
