// What a screen reader reads of every window of the real MVsetup: its accessibility tree over the
// AT-SPI bus, walked as Orca walks it, against a table of the controls' roles, names, states and
// ranges. The program runs on a desktop of its own, with a session bus of its own.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>

#include "tests/e2e/AtSpiTree.h"
#include "tests/e2e/MVsetupCopy.h"
#include "tests/e2e/VirtualDesktop.h"

namespace {

using namespace AtSpiState;

// The screen the editor's ranges follow.
constexpr QSize kScreen{1280, 1024};

struct Control {
  const char* name;
  const char* role;
  std::vector<int> states;        // all of which it has
  std::vector<int> without = {};  // none of which it has
  std::optional<AccessibleNode::Range> range = std::nullopt;
  const char* description = nullptr;  // when it must have one
  const char* textHolds = nullptr;    // what its text must hold, when it has a text to read
};

struct WindowCase {
  const char* name;  // of the case
  // Opens the window from the main window and gives the name a screen reader says for it.
  std::function<QString(MVsetupCopy&)> open;
  const char* role;
  std::vector<Control> controls;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

QString Describe(const AccessibleNode& node) {
  QStringList states;
  for (int state : node.states) states << QString::number(state);
  return QStringLiteral("%1 \"%2\" [%3]").arg(node.role, node.name, states.join(u','));
}

// What the reader found under the application, for a failure's report.
void PrintTree(const AccessibleNode& node, int depth = 0) {
  std::cout << std::string(2 * depth, ' ') << Describe(node).toStdString() << '\n';
  for (const AccessibleNode& child : node.children) PrintTree(child, depth + 1);
}

// One desktop, one session bus and its accessibility bus for the whole run, as a user's session
// has them; each case starts a program of its own on them.
class ScreenReaderSession : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "accessibility_tests";
    static char* argv[] = {name, nullptr};
    desktop = std::make_unique<VirtualDesktop>(kScreen);
    // On the desktop, whose screen the steps read.
    qputenv("QT_QPA_PLATFORM", "xcb");
    application = std::make_unique<QGuiApplication>(argc, argv);
    bus = std::make_unique<AccessibilityBus>();
    // Qt's bridge serves the tree only while a screen reader runs, which the desktop announces;
    // here one always does.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  }
  void TearDown() override {
    bus.reset();
    application.reset();
    desktop.reset();
  }

  static inline std::unique_ptr<VirtualDesktop> desktop;
  static inline std::unique_ptr<QGuiApplication> application;
  static inline std::unique_ptr<AccessibilityBus> bus;
};
const ::testing::Environment* const kSession =
    ::testing::AddGlobalTestEnvironment(new ScreenReaderSession);

class ScreenReader : public ::testing::TestWithParam<WindowCase> {
 protected:
  VirtualDesktop& desktop = *ScreenReaderSession::desktop;
  AccessibleNode Tree() {
    return ScreenReaderSession::bus->Application(QStringLiteral("MVsetup"), desktop);
  }
};

// The window of this name among the application's windows.
const AccessibleNode* Window(const AccessibleNode& application, const QString& name) {
  for (const AccessibleNode& window : application.children)
    if (window.name == name) return &window;
  return nullptr;
}

// The one node of this name and role in the window.
const AccessibleNode* Find(const AccessibleNode& window, const QString& name, const QString& role) {
  const AccessibleNode* found = nullptr;
  for (const AccessibleNode* node : window.All()) {
    if (node->name != name || node->role != role) continue;
    EXPECT_EQ(found, nullptr) << "two nodes named \"" << name.toStdString() << '"';
    found = node;
  }
  return found;
}

void Check(const AccessibleNode& window, const Control& control) {
  SCOPED_TRACE(control.name);
  const AccessibleNode* node =
      Find(window, QString::fromUtf8(control.name), QString::fromUtf8(control.role));
  ASSERT_NE(node, nullptr) << "no " << control.role << " of this name";
  for (int state : control.states) EXPECT_TRUE(node->Has(state)) << "lacks state " << state;
  for (int state : control.without) EXPECT_FALSE(node->Has(state)) << "has state " << state;
  if (control.range) {
    ASSERT_TRUE(node->range.has_value()) << "has no value";
    EXPECT_EQ(node->range->minimum, control.range->minimum);
    EXPECT_EQ(node->range->maximum, control.range->maximum);
    EXPECT_EQ(node->range->value, control.range->value);
  }
  if (control.description) {
    EXPECT_EQ(node->description, QString::fromUtf8(control.description));
  }
  if (control.textHolds) {
    EXPECT_TRUE(node->text.contains(QString::fromUtf8(control.textHolds)))
        << node->text.toStdString();
  }
}

TEST_P(ScreenReader, ReadsEveryControlOfTheWindow) {
  const WindowCase& c = GetParam();
  MVsetupCopy copy(desktop);
  copy.Start();
  const QString name = c.open(copy);
  const AccessibleNode application = Tree();
  const AccessibleNode* window = Window(application, name);
  if (!window) PrintTree(application);
  ASSERT_NE(window, nullptr) << "no window named " << name.toStdString();
  EXPECT_EQ(window->role, QString::fromUtf8(c.role));
  for (const Control& control : c.controls) Check(*window, control);
  // A control the keyboard reaches says what it is.
  for (const AccessibleNode* node : window->All()) {
    if (node->Has(Focusable)) {
      EXPECT_FALSE(node->name.isEmpty()) << Describe(*node).toStdString();
    }
  }
  if (HasFailure()) PrintTree(*window);
}

const std::vector<int> kTakesFocus{Enabled, Focusable};
const std::vector<int> kSpin{Enabled, Focusable, Editable};
const std::vector<int> kEditable{Enabled, Focusable, Editable};
// A hot-key field takes a new key from a keypress: a screen reader must not call it read-only.
const std::vector<int> kNotReadOnly{ReadOnly};
using Range = AccessibleNode::Range;

const WindowCase kWindows[] = {
    {"main_window",
     [](MVsetupCopy&) { return kMainTitle; },
     "frame",
     {
         {"Aktivní pole", "list", {Enabled, Focusable, Focused}},
         {"Nový...", "push button", kTakesFocus},
         {"Upravit...", "push button", {Focusable}, {Enabled}},
         {"Celkový náhled", "push button", kTakesFocus},
         {"Obecné nastavení...", "push button", kTakesFocus},
         {"Nabídka", "menu bar", {Enabled}},
     }},
    {"field_editor",
     [](MVsetupCopy& copy) {
       copy.OpenNewField();
       return kNewFieldTitle;
     },
     "dialog",
     {
         {"Název", "text", kEditable},
         {"Program", "text", kEditable},
         {"Změnit", "push button", kTakesFocus},
         {"Zvolená barva: červená 255, zelená 0, modrá 0", "label", {Enabled}},
         {"x, levý okraj (v pixelech)", "spin button", kSpin, {}, Range{0, 1279, 0}},
         {"y, horní okraj (v pixelech)", "spin button", kSpin, {}, Range{0, 1023, 0}},
         {"šířka (v pixelech)", "spin button", kSpin, {}, Range{1, 1280, 1}},
         {"výška (v pixelech)", "spin button", kSpin, {}, Range{1, 1024, 1}},
         {"Určit...", "push button", kTakesFocus},
         {"Levý horní roh", "push button", kTakesFocus},
         {"Pravý dolní roh", "push button", kTakesFocus},
         {"OK", "push button", kTakesFocus},
         {"Storno", "push button", kTakesFocus},
     }},
    {"general_settings",
     [](MVsetupCopy& copy) {
       copy.OpenSettingsFromMenu();
       return kSettingsTitle;
     },
     "dialog",
     {
         {"Spustit po startu Windows", "check box", {Enabled, Focusable, Focused}},
         {"Kontrolovat každých (ms)", "spin button", kSpin, {}, Range{1, 10000, 500}},
         {"Spustit po setrvání ukazatele myši", "check box", {Enabled, Focusable, Checked}},
         {"Doba setrvání ukazatele myši (ms)", "spin button", kSpin, {}, Range{1, 10000, 500}},
         {"Klávesová zkratka pro spuštění",
          "text",
          {Focusable},
          kNotReadOnly,
          {},
          "stiskněte klávesovou zkratku"},
         {"Pozastavit", "text", kEditable, kNotReadOnly, {}, "stiskněte klávesovou zkratku"},
         {"Znovu spustit", "text", kEditable, kNotReadOnly, {}, "stiskněte klávesovou zkratku"},
         {"Ukončit", "text", kEditable, kNotReadOnly, {}, "stiskněte klávesovou zkratku"},
         {"OK", "push button", kTakesFocus},
     }},
    {"help_window",
     [](MVsetupCopy& copy) {
       copy.OpenHelp();
       return kHelpTitle;
     },
     "frame",
     {
         {"Text nápovědy",
          "text",
          {Enabled, Focusable, Focused, ReadOnly},
          {},
          {},
          nullptr,
          "Vysvětlení částí programu:"},
         {"mivok@example.org", "link", kTakesFocus},
         {"http://mivok.example.org", "link", kTakesFocus},
         {"Zavřít nápovědu", "push button", kTakesFocus},
     }},
    {"about_window",
     [](MVsetupCopy& copy) {
       copy.OpenAbout();
       return kAboutTitle;
     },
     "frame",
     {
         {"Informace o programu",
          "text",
          {Enabled, Focusable, ReadOnly},
          {},
          {},
          nullptr,
          "Tento program slouží ke spuštění"},
         {"OK", "push button", {Enabled, Focusable, Focused}},
     }},
    {"overlay",
     [](MVsetupCopy& copy) {
       copy.OpenPreview();
       return QStringLiteral("Aktivní pole na snímku obrazovky");
     },
     "frame",
     {
         {"Snímek obrazovky s aktivními poli", "image", {Enabled}},
         {"Poloha ukazatele", "label", {Enabled}},
     }},
};

INSTANTIATE_TEST_SUITE_P(Windows, ScreenReader, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return info.param.name; });

using ScreenReaderOnTheList = ScreenReader;

// A row is focused only while the list has the focus; the selection stays when the focus leaves.
TEST_F(ScreenReaderOnTheList, RowIsFocusedOnlyWhileTheListIs) {
  MVsetupCopy copy(desktop);
  copy.WriteFields({{QStringLiteral("První"), QStringLiteral("a"), 255, 0, 0, 1, 1},
                    {QStringLiteral("Druhé"), QStringLiteral("b"), 255, 0, 0, 1, 1}});
  copy.Start();
  copy.SelectRow(1);
  const auto rowStates = [&](const QString& row) {
    const AccessibleNode tree = Tree();
    const AccessibleNode* window = Window(tree, kMainTitle);
    EXPECT_NE(window, nullptr);
    const AccessibleNode* node = window ? Find(*window, row, QStringLiteral("list item")) : nullptr;
    EXPECT_NE(node, nullptr) << row.toStdString();
    return node ? node->states : QSet<int>{};
  };
  EXPECT_TRUE(rowStates(QStringLiteral("Druhé")).contains(Focused));
  EXPECT_TRUE(rowStates(QStringLiteral("Druhé")).contains(Selected));

  desktop.Key(QStringLiteral("Tab"));
  desktop.WaitFor([&] { return !rowStates(QStringLiteral("Druhé")).contains(Focused); },
                  QStringLiteral("the row to lose the focused state"));
  EXPECT_TRUE(rowStates(QStringLiteral("Druhé")).contains(Selected));
  EXPECT_FALSE(rowStates(QStringLiteral("První")).contains(Focused));
}

}  // namespace
