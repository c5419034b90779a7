#pragma once
// What a screen reader reads of a running program: its accessibility tree over the AT-SPI bus, as
// Orca reads it. A session bus of its own carries that bus, so a run neither needs a desktop's
// session nor meets another program's windows.

#include <QDBusConnection>
#include <QProcess>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class VirtualDesktop;

// AT-SPI's numbers for the states a test looks at.
namespace AtSpiState {
enum : int {
  Checked = 4,
  Editable = 7,
  Enabled = 8,
  Focusable = 11,
  Focused = 12,
  Selected = 23,
  Showing = 25,
  ReadOnly = 43,
};
}  // namespace AtSpiState

struct AccessibleNode {
  QString role;  // AT-SPI's name for its role: "push button", "spin button", "text"
  QString name;
  QString description;
  QSet<int> states;
  struct Range {
    double minimum;
    double maximum;
    double value;
  };
  std::optional<Range> range;  // for a node with the value interface
  QString text;                // the whole text of a node with the text interface
  std::vector<AccessibleNode> children;

  bool Has(int state) const { return states.contains(state); }
  // This node and every node under it, depth first.
  std::vector<const AccessibleNode*> All() const;
};

class AccessibilityBus {
 public:
  // Starts a session bus, points DBUS_SESSION_BUS_ADDRESS at it for the programs started
  // afterwards, and starts the accessibility bus on it, as a desktop does at log-in. Needs DISPLAY
  // and a QCoreApplication.
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // The tree of the application of this name, read whole; waits for the application to register.
  AccessibleNode Application(const QString& name, VirtualDesktop& desktop);

 private:
  AccessibleNode Read(const QString& service, const QString& path, int depth);

  QProcess m_daemon;
  QString m_connectionName;
  std::optional<QDBusConnection> m_bus;
};
