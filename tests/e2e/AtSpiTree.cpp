/*
 * Reads a running program's accessibility tree over AT-SPI into AccessibleNode values. The
 * AccessibilityBus constructor starts a private dbus-daemon, exports its address in
 * DBUS_SESSION_BUS_ADDRESS, asks org.a11y.Bus on it for the accessibility bus's address and keeps
 * a connection there. Application polls the registry's root for a child of the wanted name, then
 * Read walks that node depth first: role, name, description and states, a range or text when the
 * node offers those interfaces, then its children. Every D-Bus call goes through Call, so one
 * failing reply aborts the whole read with a DriveError. The destructor drops the connection
 * before it ends the daemon.
 */
#include "tests/e2e/AtSpiTree.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <map>
#include <utility>

#include "tests/e2e/VirtualDesktop.h"

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// A tree deeper than this is a loop in the program's parents.
constexpr int kDeepest = 40;

QDBusMessage Call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method,
                  const QList<QVariant>& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  const QDBusMessage reply = bus.call(call);
  // Callers read arguments().front() without checking, so a reply without arguments is treated as
  // an error just like an error reply, and the thrown message names the interface, method, service
  // and path.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    throw DriveError(QStringLiteral("%1.%2 on %3 %4: %5")
                         .arg(interface, method, service, path, reply.errorMessage())
                         .toStdString());
  }
  return reply;
}

QVariant Property(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& name) {
  const QDBusMessage reply =
      Call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
           QStringLiteral("Get"), {interface, name});
  return reply.arguments().front().value<QDBusVariant>().variant();
}

// AT-SPI's names of the roles that the windows use, by number, as a screen reader takes the role:
// the names that a program gives beside the number are its own.
QString RoleName(uint role) {
  static const std::map<uint, QString> kNames{
      {7, QStringLiteral("check box")},    {16, QStringLiteral("dialog")},
      {20, QStringLiteral("filler")},      {23, QStringLiteral("frame")},
      {27, QStringLiteral("image")},       {29, QStringLiteral("label")},
      {31, QStringLiteral("list")},        {32, QStringLiteral("list item")},
      {33, QStringLiteral("menu")},        {34, QStringLiteral("menu bar")},
      {35, QStringLiteral("menu item")},   {39, QStringLiteral("panel")},
      {41, QStringLiteral("popup menu")},  {43, QStringLiteral("push button")},
      {48, QStringLiteral("scroll bar")},  {50, QStringLiteral("separator")},
      {52, QStringLiteral("spin button")}, {61, QStringLiteral("text")},
      {75, QStringLiteral("application")}, {88, QStringLiteral("link")},
  };
  const auto named = kNames.find(role);
  // A number missing from the table reads as "role N", for example "role 99", so a test expecting
  // a name fails with the number visible in the report.
  return named != kNames.end() ? named->second : QStringLiteral("role %1").arg(role);
}

// An a(so): the references of the children.
std::vector<std::pair<QString, QString>> References(const QVariant& value) {
  std::vector<std::pair<QString, QString>> references;
  const auto argument = value.value<QDBusArgument>();
  // The begin and end calls must pair with the array and each structure, or the argument's read
  // position goes wrong.
  argument.beginArray();
  while (!argument.atEnd()) {
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    references.emplace_back(service, path.path());
  }
  argument.endArray();
  return references;
}

// An au of two words: bit n of the pair is state n.
QSet<int> States(const QVariant& value) {
  QList<uint> words;
  // The au may arrive either still marshalled as a QDBusArgument or already as a list of variants;
  // both paths give the same list of words.
  if (value.canConvert<QDBusArgument>()) {
    value.value<QDBusArgument>() >> words;
  } else {
    for (const QVariant& word : value.toList()) words << word.toUInt();
  }
  QSet<int> states;
  // Bit n of word w becomes state w*32+n: bit 11 of word 0 is state 11, and bit 11 of word 1 is
  // state 43. Any number of words is read.
  for (int word = 0; word < words.size(); ++word)
    for (int bit = 0; bit < 32; ++bit)
      if (words[word] & (1u << bit)) states << word * 32 + bit;
  return states;
}

}  // namespace

std::vector<const AccessibleNode*> AccessibleNode::All() const {
  // The node comes before its subtrees, and each subtree is in child order, so the result is
  // preorder.
  std::vector<const AccessibleNode*> all{this};
  for (const AccessibleNode& child : children) {
    const std::vector<const AccessibleNode*> below = child.All();
    all.insert(all.end(), below.begin(), below.end());
  }
  return all;
}

AccessibilityBus::AccessibilityBus() {
  m_daemon.setProgram(QStringLiteral("dbus-daemon"));
  m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--print-address=1")});
  // Keeping the channels apart leaves only the address on standard output; standard error is read
  // only for the failure message.
  m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
  m_daemon.start();
  if (!m_daemon.waitForStarted()) throw DriveError("dbus-daemon did not start");
  QByteArray address;
  // The address ends with a newline and may come in several reads, so output accumulates until the
  // newline; any wait of 60 seconds without new output throws.
  while (!address.contains('\n')) {
    if (!m_daemon.waitForReadyRead(60'000))
      throw DriveError("dbus-daemon gave no address: " +
                       m_daemon.readAllStandardError().toStdString());
    address += m_daemon.readAllStandardOutput();
  }
  address = address.trimmed();
  // This is set before any program is started, so every program started afterwards finds this
  // session bus rather than the user's.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);

  const QString sessionName = QStringLiteral("mv-session");
  const QDBusConnection session =
      QDBusConnection::connectToBus(QString::fromUtf8(address), sessionName);
  if (!session.isConnected()) throw DriveError("cannot connect to the session bus");
  // The desktop starts the accessibility bus at log-in; programs only look for it.
  const QString a11yAddress =
      Call(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"))
          .arguments()
          .front()
          .toString();
  // The session connection was needed only for the address; connecting under a name is what lets
  // it be dropped by that name here.
  QDBusConnection::disconnectFromBus(sessionName);
  m_connectionName = QStringLiteral("mv-a11y");
  m_bus = QDBusConnection::connectToBus(a11yAddress, m_connectionName);
  if (!m_bus->isConnected()) throw DriveError("cannot connect to the accessibility bus");
}

AccessibilityBus::~AccessibilityBus() {
  // The connection object is released before its name is disconnected, and both happen before the
  // daemon stops.
  m_bus.reset();
  QDBusConnection::disconnectFromBus(m_connectionName);
  // The accessibility bus and its registry end with the session bus they were started on.
  m_daemon.terminate();
  // terminate only asks the daemon to stop; if it has not finished within the default wait it is
  // killed, and the second wait reaps it.
  if (!m_daemon.waitForFinished()) m_daemon.kill();
  m_daemon.waitForFinished();
}

AccessibleNode AccessibilityBus::Application(const QString& name, VirtualDesktop& desktop) {
  std::optional<std::pair<QString, QString>> found;
  desktop.WaitFor(
      [&] {
        const QDBusMessage reply =
            Call(*m_bus, kRegistry, kRootPath, kAccessible, QStringLiteral("GetChildren"));
        for (const auto& [service, path] : References(reply.arguments().front())) {
          // Only the Name property is compared, and the first matching child wins; found is filled
          // only on the pass that returns true.
          if (Property(*m_bus, service, path, kAccessible, QStringLiteral("Name")).toString() ==
              name) {
            found.emplace(service, path);
            return true;
          }
        }
        return false;
      },
      QStringLiteral("%1 on the accessibility bus").arg(name));
  return Read(found->first, found->second, 0);
}

AccessibleNode AccessibilityBus::Read(const QString& service, const QString& path, int depth) {
  // The application is read at depth 0, so up to 41 levels are read; anything deeper throws
  // instead of recursing forever around a cycle of parents.
  if (depth > kDeepest) throw DriveError("the accessibility tree loops at " + path.toStdString());
  const QDBusConnection& bus = *m_bus;
  AccessibleNode node;
  node.role = RoleName(Call(bus, service, path, kAccessible, QStringLiteral("GetRole"))
                           .arguments()
                           .front()
                           .toUInt());
  node.name = Property(bus, service, path, kAccessible, QStringLiteral("Name")).toString();
  node.description =
      Property(bus, service, path, kAccessible, QStringLiteral("Description")).toString();
  node.states =
      States(Call(bus, service, path, kAccessible, QStringLiteral("GetState")).arguments().front());
  const QStringList interfaces =
      Call(bus, service, path, kAccessible, QStringLiteral("GetInterfaces"))
          .arguments()
          .front()
          .toStringList();
  const QString value = QStringLiteral("org.a11y.atspi.Value");
  // Only nodes that list the Value interface get a range; every other node keeps nullopt, which
  // Check asserts against.
  if (interfaces.contains(value)) {
    node.range = AccessibleNode::Range{
        Property(bus, service, path, value, QStringLiteral("MinimumValue")).toDouble(),
        Property(bus, service, path, value, QStringLiteral("MaximumValue")).toDouble(),
        Property(bus, service, path, value, QStringLiteral("CurrentValue")).toDouble()};
  }
  const QString text = QStringLiteral("org.a11y.atspi.Text");
  if (interfaces.contains(text)) {
    // In AT-SPI, the offsets 0 and -1 ask for the text from its start to its end.
    node.text = Call(bus, service, path, text, QStringLiteral("GetText"), {0, -1})
                    .arguments()
                    .front()
                    .toString();
  }
  const QDBusMessage children =
      Call(bus, service, path, kAccessible, QStringLiteral("GetChildren"));
  // Each child is read whole, down to its leaves, before the next one, in the order the node
  // reports them.
  for (const auto& [childService, childPath] : References(children.arguments().front()))
    node.children.push_back(Read(childService, childPath, depth + 1));
  return node;
}
