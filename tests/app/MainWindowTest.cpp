// Start-up and the main window: the windows created at start-up, the "m" argument, the list and
// its enabling rule, delete and delete all, the hand-over to the other windows, and what the user
// meets when a file cannot be read or written or another copy of the program changed the list.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/StartUp.h"
#include "app/Unit1.h"
#include "store/FieldList.h"
#include "store/LockWait.h"
#include "store/Registry.h"
#include "store/TIniFile.h"
#include "tests/support/AutostartFolders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SmallFileSystem.h"
#include "windows/Messages.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/vcl/Application.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// Gives the whole file as bytes, or empty bytes when the file cannot be opened, so a file that is
// absent before and after a step compares equal to itself.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The exact text the "m" argument shows. StartUpArgument compares it character for character, with
// the title "MVsetup".
const QString kStartMessage =
    "Nyní bude spuštěn program pro nastavení Mivok, v něm si nastavte aktivní pole a další "
    "parametry a potom zkuste spustit program Mivok znovu.";

// Each test gets a fresh temporary folder as the executable's folder. The members are destroyed in
// reverse order, so m_app and its windows go first, then m_state, then the scripted dialogs and
// the folders.
class MainWindowTest : public ::testing::Test {
 protected:
  // Virtual so FullDisk can move the executable's folder onto its small file system. PolPath,
  // DatPath and the executable's path given to TApplication all follow it. The trailing slash lets
  // a file name be appended directly.
  virtual QString ExeDir() const { return m_dir.path() + '/'; }
  QString PolPath() const { return ExeDir() + "MV.pol"; }
  QString DatPath() const { return ExeDir() + "MV.dat"; }

  // A program the editor accepts: an existing file, outside the executable's folder.
  QString AProgram() {
    // Made in the test folder itself, never in ExeDir(), so under FullDisk the program still lies
    // outside the executable's folder. Each call opens the same file for writing and returns the
    // same path, so a later call can be compared with a program stored earlier.
    const QString path = m_dir.filePath("notepad.exe");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }

  // "No&vý..." with the editor filled in, up to the press of its OK.
  TForm2& NewFieldReadyToSave(const QString& name) {
    // Button1 opens the editor for a new field. The helper stops before OK, so a test can change
    // MV.pol between filling the editor and saving.
    Main().Button1->click();
    TForm2& editor = *m_state.Form2;
    editor.Edit1->setText(AProgram());
    editor.Edit2->setText(name);
    return editor;
  }

  void StartUp(const QStringList& arguments = {}) {
    // StartUpCreatesOnlyTheMainWindowHiddenAndTouchesNoFile checks that the field list and
    // settings handles take their file names from the folder of this path, so every path the
    // fixture builds rests on it.
    m_app = std::make_unique<TApplication>(ExeDir() + "MVsetup", arguments);
    // Without ShowMainForm the main window stays hidden, which lets a test look at start-up before
    // the event loop begins.
    CreateForms(*m_app, m_state);
  }

  // Start-up and the event loop's first step.
  TForm1& Run(const QStringList& arguments = {}) {
    StartUp(arguments);
    // Run is StartUp plus the event loop's first step. Most tests need the main window visible
    // before they can click or select rows.
    m_app->ShowMainForm();
    return Main();
  }

  // The state holds the main window under its base type. The cast to TForm1 is unchecked and is
  // valid only after StartUp has made it.
  TForm1& Main() { return static_cast<TForm1&>(*m_state.Form1); }

  void WriteFields(const QStringList& names) {
    // Writes through a handle of its own, apart from the program's, as another program would. In
    // most tests this runs before Run(). Field i gets program "/bin/prog<i>", colour 0x00FF00,
    // position (i, 2i) and size 10 by 20. For example, {"A", "Bravo"} gives Bravo program
    // "/bin/prog1", x 1, y 2, which EditLoadsTheSelectedFieldAndKeepsTheSelection reads back.
    TIniFile list(PolPath());
    for (int i = 0; i < names.size(); ++i) {
      AppendField(list, {names[i], "/bin/prog" + QString::number(i), 0x00FF00, i, 2 * i, 10, 20});
    }
  }

  QStringList Rows() {
    QStringList rows;
    // Reads the rows as the list box shows them, not from the file. Tests compare them with the
    // file separately.
    for (int i = 0; i < Main().ListBox1->count(); ++i) rows << Main().ListBox1->item(i)->text();
    return rows;
  }

  void Select(int row) {
    TListBox& list = *Main().ListBox1;
    // A real mouse click at the row's centre, so the selection arrives the way a user's does. A
    // failed ASSERT here returns from Select only; gtest still records the failure for the test.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(row)).center());
    ASSERT_EQ(list.ItemIndex(), row);
  }

  // Edit and Delete, as buttons and menu items, all agree and say whether a row is selected.
  void ExpectSelectionCommands(bool enabled) {
    // Button2 and Upravit1 edit; Button3 and Smazat1 delete. ItemIndex is below 0 when no row is
    // selected.
    EXPECT_EQ(Main().Button2->isEnabled(), enabled);
    EXPECT_EQ(Main().Button3->isEnabled(), enabled);
    EXPECT_EQ(Main().Upravit1->isEnabled(), enabled);
    EXPECT_EQ(Main().Smazat1->isEnabled(), enabled);
    EXPECT_EQ(Main().ListBox1->ItemIndex() >= 0, enabled);
  }

  QTemporaryDir m_dir;
  // The general settings dialog opens the autostart folder; keep it in the test's.
  AutostartFolders m_folders{m_dir.path()};
  ScriptedDialogs m_dialogs;
  ProgramState m_state;  // outlives the windows
  // Declared last, so it is destroyed before m_state, in keeping with the state outliving the
  // windows.
  std::unique_ptr<TApplication> m_app;
};

TEST_F(MainWindowTest, StartUpCreatesOnlyTheMainWindowHiddenAndTouchesNoFile) {
  // Set to a size start-up would never choose, so the check below shows that start-up itself sets
  // the remembered help size to 359 by 335.
  m_state.helpRememberedSize = QSize(1, 1);
  StartUp();

  EXPECT_FALSE(Main().isVisible());
  EXPECT_FALSE(Main().windowIcon().isNull());
  // The others wait until they are first needed, and the Run key with the settings dialog.
  EXPECT_EQ(m_state.Form2.Made(), nullptr);
  EXPECT_EQ(m_state.Form3.Made(), nullptr);
  EXPECT_EQ(m_state.Form4.Made(), nullptr);
  EXPECT_EQ(m_state.Form5.Made(), nullptr);
  EXPECT_EQ(m_state.Form6.Made(), nullptr);
  EXPECT_EQ(m_state.registry, nullptr);
  EXPECT_EQ(m_app->MainForm(), &Main());
  EXPECT_EQ(m_state.fieldList->FileName(), ExeDir() + "MV.pol");
  EXPECT_EQ(m_state.settingsFile->FileName(), ExeDir() + "MV.dat");
  EXPECT_EQ(m_app->Title(), "MVsetup");
  EXPECT_EQ(m_state.helpRememberedSize, QSize(359, 335));
  EXPECT_EQ(m_state.overlayMode, 0);
  // Start-up at most reads: neither file is created when neither existed.
  EXPECT_FALSE(QFile::exists(ExeDir() + "MV.pol"));
  EXPECT_FALSE(QFile::exists(ExeDir() + "MV.dat"));
  EXPECT_TRUE(Main().ListBox1->count() == 0);
}

// A window made on first use is made once, hidden, with the program's icon, and the main window
// stays the application's main window; the overlay comes with the editor it hands areas to, the
// settings dialog with the open Run key.
TEST_F(MainWindowTest, WindowsMadeOnFirstUseAreMadeOnceAndHidden) {
  TForm1& main = Run();
  // Each entry dereferences its holder when called. The first call creates the window and the
  // second must give back the same one.
  const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows{
      {"Form2", [&] { return &*m_state.Form2; }},
      {"Form3", [&] { return &*m_state.Form3; }},
      {"Form4", [&] { return &*m_state.Form4; }},
      {"Form5", [&] { return &*m_state.Form5; }},
      {"Form6", [&] { return &*m_state.Form6; }}};
  for (const auto& [name, use] : windows) {
    QWidget* window = use();
    EXPECT_EQ(window->objectName(), name);
    EXPECT_FALSE(window->isVisible()) << name;
    EXPECT_FALSE(window->windowIcon().isNull()) << name;
    EXPECT_EQ(use(), window) << name;
    // Counting top-level widgets by object name would catch a second copy of the window made on
    // the second use.
    const QWidgetList all = QApplication::topLevelWidgets();
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(), [&](QWidget* w) { return w->objectName() == name; }),
        1)
        << name;
  }
  // Using Form4 opens the Run key, so the registry pointer is set by the end of the loop, though
  // it was null after start-up.
  EXPECT_NE(m_state.registry, nullptr);
  EXPECT_EQ(m_app->MainForm(), &main);
  EXPECT_TRUE(main.isVisible());
}

struct ArgumentCase {
  const char* name;
  QStringList arguments;
  bool message;
};

class StartUpArgument : public MainWindowTest,
                        public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(StartUpArgument, OnlyExactlyMShowsTheMessageBeforeAnyWindow) {
  // Both start true, so that if the hook never runs the message case fails instead of passing.
  bool anyWindowDuringMessage = true;
  bool laterWindowsExistedDuringMessage = true;
  // Runs while the scripted message is up. It records whether any top-level window was visible
  // then, and whether any window made on first use already existed.
  m_dialogs.whileShown = [&](const ScriptedDialogs::Asked&) {
    anyWindowDuringMessage = false;
    for (QWidget* w : QApplication::topLevelWidgets()) anyWindowDuringMessage |= w->isVisible();
    laterWindowsExistedDuringMessage = m_state.Form2.Made() || m_state.Form3.Made() ||
                                       m_state.Form4.Made() || m_state.Form5.Made() ||
                                       m_state.Form6.Made();
  };

  Run(GetParam().arguments);

  if (GetParam().message) {
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked()[0].kind, Kind::Message);
    EXPECT_EQ(m_dialogs.asked()[0].text, kStartMessage);
    EXPECT_EQ(m_dialogs.asked()[0].title, "MVsetup");
    EXPECT_FALSE(anyWindowDuringMessage);
    EXPECT_FALSE(laterWindowsExistedDuringMessage);
  } else {
    EXPECT_TRUE(m_dialogs.asked().empty());
  }
  EXPECT_TRUE(Main().isVisible());
}

// Only a first argument of exactly "m" shows the message. A capital, a dash, a doubled letter or
// "m" in second place show nothing; arguments after a leading "m" do not matter.
INSTANTIATE_TEST_SUITE_P(Table, StartUpArgument,
                         ::testing::Values(ArgumentCase{"no_argument", {}, false},
                                           ArgumentCase{"m", {"m"}, true},
                                           ArgumentCase{"m_then_more", {"m", "x"}, true},
                                           ArgumentCase{"capital_m", {"M"}, false},
                                           ArgumentCase{"dash_m", {"-m"}, false},
                                           ArgumentCase{"mm", {"mm"}, false},
                                           ArgumentCase{"m_second", {"x", "m"}, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MainWindowTest, WithoutFieldFileTheListIsEmptyAndOnlyCommandsWithoutSelectionWork) {
  TForm1& main = Run();
  EXPECT_TRUE(Rows().isEmpty());
  ExpectSelectionCommands(false);
  // New, Delete all, Exit, Preview and Settings need no selected row, so they work on an empty
  // list.
  for (QWidget* b : {main.Button1, main.Button7, main.Button5, main.Button6, main.Button4}) {
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  }
  EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainWindowTest, ListsTheNamesInIndexOrderEmptyNamesIncluded) {
  QFile file(PolPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Field 2 has an empty name but still takes a row, so row r stays the field of index r+1.
  file.write("[pole]\r\npocet=3\r\n1=Alpha\r\n2=\r\n3=Gamma\r\n");
  file.close();
  Run();
  EXPECT_EQ(Rows(), (QStringList{"Alpha", "", "Gamma"}));
}

// A count the program cannot use gives way to the entries from 1 on: the user sees the fields,
// and a new one goes after them instead of over the first.
TEST_F(MainWindowTest, ACountThatIsNoCountListsTheEntriesAndANewFieldFollowsThem) {
  TForm1& main = Run();
  // A negative count, a count that is not a number, and one beyond 32 bits. Each must list the
  // three entries. The new field must then become entry 4, with the count rewritten to "4".
  for (const char* count : {"-5", "abc", "99999999999"}) {
    QFile file(PolPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray text =
        QByteArray("[pole]\r\npocet=") + count + "\r\n1=a\r\n2=b\r\n3=c\r\n[a]\r\nx=7\r\n";
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    // Hiding and showing the main window is what reloads its list from the file.
    main.Hide();
    main.Show();  // as on the return from any dialog, the list is read afresh
    EXPECT_EQ(Rows(), (QStringList{"a", "b", "c"})) << count;

    NewFieldReadyToSave(QString::fromUtf8("Nový")).Button3->click();

    EXPECT_TRUE(m_dialogs.Texts(Kind::Message).empty()) << count;
    EXPECT_EQ(Rows(), (QStringList{"a", "b", "c", QString::fromUtf8("Nový")})) << count;
    // A fresh handle reads the file anew, so these checks see what reached the disk. They do not
    // see the program's parsed copy.
    const TIniFile list(PolPath());
    EXPECT_EQ(list.ReadString("pole", "pocet", ""), "4") << count;
    EXPECT_EQ(list.ReadString("pole", "1", ""), "a") << count;
    // The section [a] written by hand, with x=7, survives the save of the new field.
    EXPECT_EQ(ReadField(list, 1).x, 7) << count;
    // AProgram() gives the same path the editor was given in NewFieldReadyToSave.
    EXPECT_EQ(ReadField(list, 4).program, AProgram()) << count;
  }
}

TEST_F(MainWindowTest, SelectingARowEnablesEditAndDelete) {
  WriteFields({"A", "B"});
  Run();
  Select(1);
  ExpectSelectionCommands(true);
  // The same reset the editor's close uses (see ReturnToMainWindow). It must turn all four
  // commands off again.
  Main().ResetSelection();
  ExpectSelectionCommands(false);
}

TEST_F(MainWindowTest, ArrowKeyWithNothingSelectedSelectsTheFirstRow) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  // Where Qt leaves its cursor when the list gets the focus.
  main.ListBox1->selectionModel()->setCurrentIndex(main.ListBox1->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
  QTest::keyClick(main.ListBox1, Qt::Key_Down);
  EXPECT_EQ(main.SelectedRow(), 0);
  ExpectSelectionCommands(true);
  QTest::keyClick(main.ListBox1, Qt::Key_Down);
  EXPECT_EQ(main.SelectedRow(), 1);
}

// A focused button that its command disables hands the focus to the list: on the next control in
// the tab order, "&Celkový náhled", Enter would open the full-screen preview.
struct FocusCase {
  const char* name;
  const char* button;                       // focused, then pressed
  // Runs after the press and brings the main window back. For delete nothing is needed, since the
  // main window never leaves.
  std::function<void(ProgramState&)> back;  // what brings the main window back
};

class FocusAfterDisabling : public MainWindowTest,
                            public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusAfterDisabling, GoesToTheListAndEnterOpensNothing) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  // Makes the main window active so that focus and key presses reach it.
  QApplication::setActiveWindow(&main);
  Select(0);
  TButton* button = main.findChild<TButton*>(GetParam().button);
  button->setFocus();
  ASSERT_EQ(main.focusWidget(), button);
  button->click();
  GetParam().back(m_state);

  ASSERT_TRUE(main.isVisible());
  ExpectSelectionCommands(false);
  // The disabled button hands the focus to the list. Return pressed there must not open Form3, the
  // preview window.
  EXPECT_EQ(main.focusWidget(), main.ListBox1);
  QTest::keyClick(main.focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(m_state.Form3->isVisible());
  EXPECT_TRUE(main.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FocusAfterDisabling,
    ::testing::Values(FocusCase{"delete", "Button3", [](ProgramState&) {}},
                      FocusCase{"editor_cancelled", "Button2",
                                [](ProgramState& state) { state.Form2->Button4->click(); }},
                      FocusCase{"editor_closed_by_escape", "Button2",
                                [](ProgramState& state) {
                                  QTest::keyClick(state.Form2->Edit2, Qt::Key_Escape);
                                }}),
    [](const auto& info) { return info.param.name; });

// What the main window sees when another window hands the screen back to it.
struct ReturnCase {
  const char* name;
  const char* leave;  // the button that hands over
  std::function<void(ProgramState&)> comeBack;
};

class ReturnToMainWindow : public MainWindowTest,
                           public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnToMainWindow, ReloadsTheListWithNoRowSelected) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  Select(0);
  // The main window hides on the hand-over. While it is hidden, another handle appends C, and the
  // returning window must list it.
  main.findChild<TButton*>(GetParam().leave)->click();
  ASSERT_FALSE(main.isVisible());
  {
    // The braces end the other handle before the main window comes back.
    TIniFile list(PolPath());
    AppendField(list, {"C", "/bin/c", 1, 0, 0, 1, 1});
  }

  // Imitates the window that hands back. The editor resets the selection and then shows the main
  // window; the overlay and the settings dialog only show it.
  GetParam().comeBack(m_state);

  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(Rows(), (QStringList{"A", "B", "C"}));
  ExpectSelectionCommands(false);
}

INSTANTIATE_TEST_SUITE_P(Table, ReturnToMainWindow,
                         ::testing::Values(
                             // The editor's close clears the selection, then shows the main window.
                             ReturnCase{"editor_closes_after_new", "Button1",
                                        [](ProgramState& state) {
                                          state.Form1->ResetSelection();
                                          state.Form1->Show();
                                        }},
                             ReturnCase{"editor_closes_after_edit", "Button2",
                                        [](ProgramState& state) {
                                          state.Form1->ResetSelection();
                                          state.Form1->Show();
                                        }},
                             // The overlay in preview mode and the settings dialog only show it.
                             ReturnCase{"overlay_closes_in_preview", "Button6",
                                        [](ProgramState& state) { state.Form1->Show(); }},
                             ReturnCase{"settings_dialog_hides", "Button4",
                                        [](ProgramState& state) { state.Form1->Show(); }}),
                         [](const auto& info) { return info.param.name; });

// Which windows stand open after each command; every window starts hidden but the main window.
struct HandOverCase {
  const char* name;
  const char* trigger;  // a button, or a menu item
  bool main;
  bool editor;
  bool overlay;
  bool settings;
  bool help;
  bool about;
};

class HandOver : public MainWindowTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOver, ShowsAndHidesTheWindowsOfTheCommand) {
  WriteFields({"A"});
  TForm1& main = Run();
  // Makes the editor exist and be shown once, so the preview case can prove it stays hidden.
  m_state.Form2->Show();  // the preview also hides an editor left open
  m_state.Form2->Hide();
  Select(0);
  // Set to 1 beforehand, so every command that opens the overlay is seen to set the mode back to
  // 0.
  m_state.overlayMode = 1;
  // Menu item names find no button, so the trigger then goes to the action of that name.
  if (auto* button = main.findChild<TButton*>(GetParam().trigger)) {
    button->click();
  } else {
    main.findChild<QAction*>(GetParam().trigger)->trigger();
  }
  const HandOverCase& c = GetParam();
  EXPECT_EQ(main.isVisible(), c.main);
  EXPECT_EQ(m_state.Form2->isVisible(), c.editor);
  EXPECT_EQ(m_state.Form3->isVisible(), c.overlay);
  EXPECT_EQ(m_state.Form4->isVisible(), c.settings);
  EXPECT_EQ(m_state.Form5->isVisible(), c.help);
  EXPECT_EQ(m_state.Form6->isVisible(), c.about);
  if (c.overlay) {
    EXPECT_EQ(m_state.overlayMode, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandOver,
    ::testing::Values(
        HandOverCase{"new_button", "Button1", false, true, false, false, false, false},
        HandOverCase{"new_menu", "Nov1", false, true, false, false, false, false},
        HandOverCase{"edit_button", "Button2", false, true, false, false, false, false},
        HandOverCase{"edit_menu", "Upravit1", false, true, false, false, false, false},
        HandOverCase{"preview_button", "Button6", false, false, true, false, false, false},
        HandOverCase{"preview_menu", "Celkovnhled1", false, false, true, false, false, false},
        HandOverCase{"settings_button", "Button4", false, false, false, true, false, false},
        HandOverCase{"settings_menu", "Obecnnastaven1", false, false, false, true, false, false},
        HandOverCase{"help_menu", "Npovda2", true, false, false, false, true, false},
        HandOverCase{"about_menu", "OprogramuMV1", true, false, false, false, false, true}),
    [](const auto& info) { return info.param.name; });

struct ShortcutCase {
  const char* name;
  QKeyCombination keys;
  const char* window;  // the name of the window it opens
};

class MenuShortcut : public MainWindowTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(MenuShortcut, OpensTheWindowOfItsCommand) {
  TForm1& main = Run();
  QApplication::setActiveWindow(&main);
  // QTest takes the key and its modifiers separately, so the combination is split.
  QTest::keyClick(&main, GetParam().keys.key(), GetParam().keys.keyboardModifiers());
  const QWidgetList windows = QApplication::topLevelWidgets();
  // GetParam() is a static member, so the lambda reaches it without capturing the fixture.
  const auto opened = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
    return window->objectName() == QLatin1String(GetParam().window);
  });
  ASSERT_NE(opened, windows.end());
  EXPECT_TRUE((*opened)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuShortcut,
    ::testing::Values(ShortcutCase{"ctrl_n_new_field", Qt::CTRL | Qt::Key_N, "Form2"},
                      ShortcutCase{"f1_help", QKeyCombination(Qt::Key_F1), "Form5"},
                      // Letters of buttons that no menu of the bar has.
                      ShortcutCase{"alt_v_new_field", Qt::ALT | Qt::Key_V, "Form2"},
                      ShortcutCase{"alt_o_general_settings", Qt::ALT | Qt::Key_O, "Form4"}),
    [](const auto& info) { return info.param.name; });

// Alt+S is the letter of the menu "&Soubor" and of the button "&Smazat", Alt+M of "&Možnosti" and
// "S&mazat vše". The menu bar keeps them, whether or not the buttons are enabled: opening a menu
// must never delete a field or ask to delete them all.
struct AcceleratorCase {
  const char* name;
  Qt::Key key;
  bool rowSelected;
  const char* menuOpened;
};

class SharedAccelerator : public MainWindowTest,
                          public ::testing::WithParamInterface<AcceleratorCase> {};

TEST_P(SharedAccelerator, OpensTheMenuAndPressesNoButton) {
  const AcceleratorCase& c = GetParam();
  WriteFields({"A", "B"});
  TForm1& main = Run();
  QApplication::setActiveWindow(&main);
  if (c.rowSelected) Select(1);
  // Yes is queued in advance. If a shared letter wrongly pressed Delete all, the question would go
  // through, and asked(), the rows and the file would all show it.
  m_dialogs.AnswerYesNo(true);

  QTest::keyClick(&main, c.key, Qt::AltModifier);

  // Only the menu named by the case may be open. Each menu is hidden afterwards so none is left
  // open for teardown.
  for (QMenu* menu : main.findChildren<QMenu*>()) {
    EXPECT_EQ(menu->isVisible(), menu->objectName() == QString(c.menuOpened))
        << menu->objectName().toStdString();
    menu->hide();
  }
  EXPECT_EQ(Rows(), QStringList({"A", "B"}));
  // A temporary handle reads the file from disk, so this counts what is saved, not what is shown.
  EXPECT_EQ(ReadAllFields(TIniFile(PolPath())).size(), 2u);
  EXPECT_TRUE(m_dialogs.asked().empty());
  // The captions still show the letters.
  EXPECT_EQ(main.Button3->text(), "&Smazat");
  EXPECT_EQ(main.Button7->text(), "S&mazat vše");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharedAccelerator,
    ::testing::Values(AcceleratorCase{"alt_s_with_a_row_selected", Qt::Key_S, true, "Soubor1"},
                      AcceleratorCase{"alt_s_without_selection", Qt::Key_S, false, "Soubor1"},
                      AcceleratorCase{"alt_m_with_a_row_selected", Qt::Key_M, true, "Dalmonosti1"},
                      AcceleratorCase{"alt_m_without_selection", Qt::Key_M, false, "Dalmonosti1"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainWindowTest, CommandsThatLeaveTheMainWindowClearTheSelection) {
  WriteFields({"A"});
  TForm1& main = Run();
  // New field, preview and settings each leave the main window, and each must clear the row
  // selected just before.
  for (TButton* leave : {main.Button1, main.Button6, main.Button4}) {
    main.Show();
    Select(0);
    leave->click();
    ExpectSelectionCommands(false);
  }
}

TEST_F(MainWindowTest, NewPreparesAnEmptyRedFieldAtTheTopLeftPixel) {
  TForm1& main = Run();
  TForm2& editor = *m_state.Form2;
  // Leftovers from an earlier use of the editor. New must replace every one of them.
  editor.Edit1->setText("old program");
  editor.Edit2->setText("old name");
  editor.Panel1->SetColor(0x123456);
  for (TSpinEdit* spin : {editor.SpinEdit1, editor.SpinEdit2, editor.SpinEdit3, editor.SpinEdit4})
    spin->SetValue(77);

  main.Button1->click();

  EXPECT_EQ(editor.Caption(), "Nové aktivní pole");
  EXPECT_EQ(editor.Edit1->text(), "");
  EXPECT_EQ(editor.Edit2->text(), "");
  // Colour 255 is the red the test's name speaks of. The width and height below start at 1, not 0.
  EXPECT_EQ(editor.Panel1->Color(), 255);
  EXPECT_EQ(editor.SpinEdit1->Text(), "0");
  EXPECT_EQ(editor.SpinEdit2->Text(), "0");
  EXPECT_EQ(editor.SpinEdit3->Text(), "1");
  EXPECT_EQ(editor.SpinEdit4->Text(), "1");
}

TEST_F(MainWindowTest, EditLoadsTheSelectedFieldAndKeepsTheSelection) {
  WriteFields({"A", "Bravo"});
  TForm1& main = Run();
  Select(1);
  main.Button2->click();

  TForm2& editor = *m_state.Form2;
  // The caption of an edit names the field being edited.
  EXPECT_EQ(editor.Caption(), "Úprava pole: Bravo");
  EXPECT_EQ(editor.Edit1->text(), "/bin/prog1");
  EXPECT_EQ(editor.Edit2->text(), "Bravo");
  EXPECT_EQ(editor.Panel1->Color(), 0x00FF00);
  EXPECT_EQ(editor.SpinEdit1->Value(), 1);
  EXPECT_EQ(editor.SpinEdit2->Value(), 2);
  EXPECT_EQ(editor.SpinEdit3->Value(), 10);
  EXPECT_EQ(editor.SpinEdit4->Value(), 20);
  EXPECT_EQ(main.SelectedRow(), 1);
}

// The index names field 1, but the file has no section [Lost] to hold its data.
TEST_F(MainWindowTest, EditOfAFieldWithoutSectionOffersBlackAndZeros) {
  QFile file(PolPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[pole]\r\npocet=1\r\n1=Lost\r\n");
  file.close();
  TForm1& main = Run();
  TForm2& editor = *m_state.Form2;
  const std::vector<TSpinEdit*> spins{editor.SpinEdit1, editor.SpinEdit2, editor.SpinEdit3,
                                      editor.SpinEdit4};
  for (TSpinEdit* spin : spins) spin->SetValue(50);
  Select(0);
  main.Button2->click();

  EXPECT_EQ(editor.Edit1->text(), "");
  EXPECT_EQ(editor.Edit2->text(), "Lost");
  EXPECT_EQ(editor.Panel1->Color(), 0);
  // The zeros the file gives, not raised to the width's and height's least: OK writes back what
  // the field holds.
  for (TSpinEdit* spin : spins) EXPECT_EQ(spin->Value(), 0);
}

TEST_F(MainWindowTest, DeleteKeyWithoutSelectionDoesNothing) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  // The bytes before the key press, so the check below can show that no write happened at all.
  QFile file(PolPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  QTest::keyClick(main.ListBox1, Qt::Key_Delete);

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_EQ(Rows(), (QStringList{"A", "B"}));
  EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(MainWindowTest, DeleteKeyDeletesTheSelectedFieldAtOnce) {
  WriteFields({"A", "B", "C"});
  TForm1& main = Run();
  Select(1);

  // A single delete asks nothing, unlike Delete all.
  QTest::keyClick(main.ListBox1, Qt::Key_Delete);

  EXPECT_TRUE(m_dialogs.asked().empty());
  EXPECT_EQ(Rows(), (QStringList{"A", "C"}));
  ExpectSelectionCommands(false);
  TIniFile list(PolPath());
  EXPECT_EQ(FieldNames(list), (QStringList{"A", "C"}));
  // C moves up to index 2 and takes its own data with it: program "/bin/prog2", from when it was
  // field 3.
  EXPECT_EQ(ReadField(list, 2).program, "/bin/prog2");
}

TEST_F(MainWindowTest, HomeDownDeleteDeletesTheSecondField) {
  WriteFields({"A", "B", "C"});
  TForm1& main = Run();
  // The focus puts Qt's cursor on the first row without selecting it.
  QApplication::setActiveWindow(&main);
  // Tab focus puts Qt's current row on row 0 without selecting it. Home keeps row 0, Down then
  // moves to row 1, and Delete removes B.
  main.ListBox1->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(main.ListBox1->currentRow(), 0);
  for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Delete})
    QTest::keyClick(main.ListBox1, key);
  EXPECT_EQ(Rows(), (QStringList{"A", "C"}));
}

TEST_F(MainWindowTest, AReloadedListStartsAtItsFirstRow) {
  QStringList names;
  for (int i = 0; i < 30; ++i) names << QString("F%1").arg(i);
  WriteFields(names);
  TForm1& main = Run();
  TListBox& list = *main.ListBox1;
  // The last of 30 rows is selected while scrolled to the bottom; then the editor opens and
  // Button4 cancels it. On return, the pixel at (2, 2) must belong to row 0, so the reloaded list
  // is scrolled to its top.
  list.scrollToBottom();
  Select(29);
  main.Button2->click();
  m_state.Form2->Button4->click();

  ASSERT_TRUE(main.isVisible());
  EXPECT_EQ(list.indexAt(QPoint(2, 2)).row(), 0);
}

TEST_F(MainWindowTest, EditShowsTheBeginningOfALongNameAndProgram) {
  // A name of 66 characters and a path of over 100. The ASSERT below makes sure both are wider
  // than their fields, or the check would prove nothing.
  const QString longName = QString("Název ") + QString(60, 'n');
  TIniFile file(PolPath());
  AppendField(file,
              {longName, "/home/uživatel/" + QString(100, 'p') + "/program.exe", 0, 0, 0, 1, 1});
  TForm1& main = Run();
  Select(0);
  main.Button2->click();
  for (QLineEdit* edit : {m_state.Form2->Edit1, m_state.Form2->Edit2}) {
    // The cursor rectangle's left edge within the first quarter of the field means the text is
    // shown from its start, not scrolled to its end.
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
    // The text's first character stands at the left edge of the field.
    EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit->width() / 4)
        << edit->text().toStdString();
  }
}

TEST_F(MainWindowTest, DeleteMenuItemDeletesTheSelectedField) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  Select(0);
  main.Smazat1->trigger();
  EXPECT_EQ(Rows(), (QStringList{"B"}));
}

TEST_F(MainWindowTest, DeleteThatCannotWriteSaysSoAndLeavesListAndSelection) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  Select(1);
  // The file becomes read-only, so the delete's save fails.
  ASSERT_TRUE(QFile::setPermissions(PolPath(), QFile::ReadOwner | QFile::ReadGroup));

  main.Button3->click();

  // The message names the file's path. The rows and the selected row 1 must stay as they were.
  EXPECT_EQ(m_dialogs.Texts(Kind::Message),
            std::vector<QString>{"Nelze zapisovat do souboru " + PolPath() +
                                 ", aktivní pole nebylo smazáno."});
  EXPECT_EQ(m_dialogs.asked()[0].title, "MVsetup");
  EXPECT_EQ(Rows(), (QStringList{"A", "B"}));
  ExpectSelectionCommands(true);
  EXPECT_EQ(main.SelectedRow(), 1);
}

// While another program holds MV.pol locked, a save waits for it with the wait pointer over the
// windows, which cannot answer meanwhile; the usual pointer is back once the save is done.
TEST_F(MainWindowTest, ASaveWaitingForALockedFileShowsTheWaitPointerMeanwhile) {
  WriteFields({"A", "B"});
  TForm1& main = Run();
  Select(0);
  // A separate descriptor holds an exclusive flock on MV.pol. The delete's save must wait for it.
  // LOCK_NB makes the setup fail at once instead of blocking the test.
  const int holder = ::open(QFile::encodeName(PolPath()).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  std::vector<int> pointers;  // the override pointer's shape as each notice leaves it; -1: none
  // Installing nothing returns the notice in place, which the wrapper calls and which is put back
  // after the click.
  const std::function<void(bool)> shown = SetLockWaitNotice(nullptr);
  // The wrapper calls the installed notice first and then records the override pointer it left.
  // The expected sequence is the wait pointer while waiting, then none.
  SetLockWaitNotice([&](bool waiting) {
    shown(waiting);
    const QCursor* pointer = QGuiApplication::overrideCursor();
    pointers.push_back(pointer ? int(pointer->shape()) : -1);
    // Closing the descriptor releases the flock at the first waiting notice, so the save can go on
    // and delete A.
    if (waiting) ::close(holder);  // the other program lets go
  });

  main.Button3->click();
  SetLockWaitNotice(shown);

  EXPECT_EQ(pointers, (std::vector<int>{Qt::WaitCursor, -1}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Rows(), (QStringList{"B"}));
  EXPECT_TRUE(m_dialogs.asked().empty());
}

struct DeleteAllCase {
  const char* name;
  bool fileThere;
  bool yes;
  QStringList rowsAfter;
  std::vector<QString> messages;
  bool fileAfter;
};

class DeleteAll : public MainWindowTest, public ::testing::WithParamInterface<DeleteAllCase> {};

TEST_P(DeleteAll, AsksThenDeletesTheFile) {
  const DeleteAllCase& c = GetParam();
  // Without a file nothing is written beforehand and no row is selected. A Yes then reports that
  // the file was not deleted.
  if (c.fileThere) WriteFields({"A", "B"});
  TForm1& main = Run();
  if (c.fileThere) Select(0);
  m_dialogs.AnswerYesNo(c.yes);

  main.Button7->click();

  ASSERT_FALSE(m_dialogs.asked().empty());
  EXPECT_EQ(m_dialogs.asked()[0].kind, Kind::YesNo);
  EXPECT_EQ(m_dialogs.asked()[0].title, "MV");
  EXPECT_EQ(m_dialogs.asked()[0].text, "Opravdu chcete smazat všechna definovaná aktivní pole?");
  std::vector<QString> messages = c.messages;
  // The expected messages hold "<path>" in place of the temporary path, which is known only at run
  // time.
  for (QString& m : messages) m.replace("<path>", PolPath());
  EXPECT_EQ(m_dialogs.Texts(Kind::Message), messages);
  EXPECT_EQ(Rows(), c.rowsAfter);
  EXPECT_EQ(QFile::exists(PolPath()), c.fileAfter);
  ExpectSelectionCommands(false);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeleteAll,
    ::testing::Values(
        DeleteAllCase{"no_changes_nothing_but_the_selection", true, false, {"A", "B"}, {}, true},
        DeleteAllCase{"yes_deletes_the_file", true, true, {}, {}, false},
        DeleteAllCase{"yes_without_file_reports_it_was_not_deleted",
                      false,
                      true,
                      {},
                      {"Chyba při mazání souboru <path>, soubor nebyl smazán."},
                      false}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainWindowTest, ExitClosesTheRegistryKeyAndEndsTheProgramWithHelpOpen) {
  TForm1& main = Run();
  // Opening the settings dialog opens the Run key, and Button1 closes the dialog. Help is left
  // open, so exit must end the program even with another window showing.
  main.Button4->click();
  m_state.Form4->Button1->click();
  ASSERT_NE(m_state.registry, nullptr);
  main.Npovda2->trigger();

  main.Button5->click();

  EXPECT_EQ(m_state.registry, nullptr);
  EXPECT_TRUE(m_app->Terminated());
  EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, TitleBarCloseEndsTheProgram) {
  TForm1& main = Run();
  main.close();
  EXPECT_TRUE(m_app->Terminated());
}

// A window that fails to show leaves the one that handed over on the screen, never no window.
struct FailedShowingCase {
  const char* name;
  void (*before)(TForm1& main, ProgramState& state);  // up to the window that hands over
  TForm* (*failing)(TForm1& main, ProgramState& state);
  void (*handOver)(TForm1& main, ProgramState& state);
  TForm* (*comesBack)(TForm1& main, ProgramState& state);
};

class FailedShowing : public MainWindowTest,
                      public ::testing::WithParamInterface<FailedShowingCase> {};

TEST_P(FailedShowing, BringsBackTheWindowThatHandedOver) {
  const FailedShowingCase& c = GetParam();
  TForm1& main = Run();
  c.before(main, m_state);
  // The window that should appear throws from its OnShow. The window that handed over must come
  // back instead of leaving no window on the screen.
  c.failing(main, m_state)->OnShow = [] { throw std::runtime_error("Nelze zobrazit"); };

  c.handOver(main, m_state);

  // The error box shows the exception's text with a full stop added, as in the "Editor cannot
  // open." case below.
  EXPECT_EQ(m_dialogs.Texts(Kind::Error), std::vector<QString>{"Nelze zobrazit."});
  TForm* back = c.comesBack(main, m_state);
  EXPECT_TRUE(back->isVisible());
  const std::vector<QWidget*> windows{&main,           &*m_state.Form2, &*m_state.Form3,
                                      &*m_state.Form4, &*m_state.Form5, &*m_state.Form6};
  for (QWidget* window : windows) {
    if (window != back) {
      EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
  }
  // The wait cursor, if any was set for the hand-over, must not outlive the failure.
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(m_app->Terminated());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedShowing,
    ::testing::Values(
        FailedShowingCase{"preview_from_the_main_window", [](TForm1&, ProgramState&) {},
                          [](TForm1&, ProgramState& s) -> TForm* { return &*s.Form3; },
                          [](TForm1& main, ProgramState&) { main.Button6->click(); },
                          [](TForm1& main, ProgramState&) -> TForm* { return &main; }},
        FailedShowingCase{"area_selection_from_the_editor",
                          [](TForm1& main, ProgramState&) { main.Button1->click(); },
                          [](TForm1&, ProgramState& s) -> TForm* { return &*s.Form3; },
                          [](TForm1&, ProgramState& s) { s.Form2->Button2->click(); },
                          [](TForm1&, ProgramState& s) -> TForm* { return &*s.Form2; }},
        FailedShowingCase{"main_window_after_the_settings_dialog",
                          [](TForm1& main, ProgramState&) { main.Button4->click(); },
                          [](TForm1& main, ProgramState&) -> TForm* { return &main; },
                          [](TForm1&, ProgramState& s) { s.Form4->Button1->click(); },
                          [](TForm1&, ProgramState& s) -> TForm* { return &*s.Form4; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(MainWindowTest, ExceptionInAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
  TForm1& main = Run();
  m_state.Form2->OnShow = [] { throw std::runtime_error("Editor cannot open"); };

  main.Button1->click();

  ASSERT_EQ(m_dialogs.asked().size(), 1u);
  EXPECT_EQ(m_dialogs.asked()[0].kind, Kind::Error);
  EXPECT_EQ(m_dialogs.asked()[0].title, "MVsetup");
  EXPECT_EQ(m_dialogs.asked()[0].text, "Editor cannot open.");
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(m_app->Terminated());

  // Without the throwing handler the same command now goes through, so the first failure left
  // nothing half done.
  m_state.Form2->OnShow = nullptr;
  main.Button1->click();
  EXPECT_TRUE(m_state.Form2->isVisible());
  EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, OuterWindowSitsInTheCentreOfTheScreen) {
  TForm1& main = Run();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The designed outer size is 257 by 220. It is centred with integer halves: on a 1920 by 1080
  // screen the corner is (831, 430).
  EXPECT_EQ(main.pos(),
            screen.topLeft() + QPoint((screen.width() - 257) / 2, (screen.height() - 220) / 2));
}

TEST_F(MainWindowTest, CaptionsFitTheirDesignedSizes) {
  TForm1& main = Run();
  // The client size plus the fixed frame gives the designed outer size.
  EXPECT_EQ(main.size() + TForm::kFixedFrame, QSize(257, 220));
  for (QWidget* control : main.findChildren<TButton*>())
    EXPECT_TRUE(
        main.rect().contains(control->geometry().translated(control->parentWidget()->pos())))
        << control->objectName().toStdString();
  for (TButton* button : main.findChildren<TButton*>()) {
    const QString caption = QString(button->text()).remove('&');
    // Eight pixels of width are kept beyond the caption's text, with its & letter markers removed.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + 8, button->width())
        << caption.toStdString();
  }
}

// Two copies of the program on one MV.pol: the other copy changes the list while this one shows
// it, and the user then deletes or edits the row they see.
struct MeanwhileCase {
  const char* name;
  void (*otherCopy)(TIniFile& list);  // nothing: no other copy wrote
  bool edit;                          // "&Upravit..." and the editor's OK; else "&Smazat"
  const char* nameTyped;              // in the editor, which also gets a new program
  QString message;                    // empty when the change goes through
  QStringList rowsAfter;              // in the list and in the file
};

class ChangedMeanwhile : public MainWindowTest,
                         public ::testing::WithParamInterface<MeanwhileCase> {};

TEST_P(ChangedMeanwhile, TheShownRowIsActedOnOrNothingIsWritten) {
  const MeanwhileCase& c = GetParam();
  // The list shows A, B, C, and the selected row 1 is B, which is entry 2 in the file.
  WriteFields({"A", "B", "C"});
  TForm1& main = Run();
  TForm2& editor = *m_state.Form2;
  Select(1);
  const QString program = AProgram();
  if (c.edit) {
    main.Button2->click();
    editor.Edit1->setText(program);
    editor.Edit2->setText(c.nameTyped);
  }
  if (c.otherCopy) {
    // The other copy writes through its own handle. The handle ends at the brace, before this
    // copy's delete or OK.
    TIniFile other(PolPath());
    c.otherCopy(other);
  }
  // Taken after the other copy's write, so a refused change must leave the other copy's bytes
  // exactly as they are.
  const QByteArray before = Contents(PolPath());

  (c.edit ? editor.Button3 : main.Button3)->click();

  EXPECT_EQ(m_dialogs.Texts(Kind::Message),
            c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
  if (!c.message.isEmpty()) {
    EXPECT_EQ(Contents(PolPath()), before);
  }
  EXPECT_FALSE(editor.isVisible());
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(Rows(), c.rowsAfter);
  ExpectSelectionCommands(false);
  TIniFile list(PolPath());
  EXPECT_EQ(FieldNames(list), c.rowsAfter);
  // Only an edit that went through gives entry 2 the new program.
  if (c.edit && c.message.isEmpty()) {
    EXPECT_EQ(ReadField(list, 2).program, program);
  }
}

// Deletes entry 1, named A. B and C move up to entries 1 and 2, so this copy's row 1 no longer
// matches entry 2.
void OtherCopyDeletesA(TIniFile& list) { DeleteFieldAt(list, 1, "A"); }
void OtherCopyAppendsD(TIniFile& list) { AppendField(list, {"D", "/bin/d", 1, 0, 0, 1, 1}); }

INSTANTIATE_TEST_SUITE_P(
    Table, ChangedMeanwhile,
    ::testing::Values(
        MeanwhileCase{"delete_with_no_other_copy", nullptr, false, "", "", {"A", "C"}},
        MeanwhileCase{"edit_with_no_other_copy", nullptr, true, "Bravo", "", {"A", "Bravo", "C"}},
        // A change elsewhere in the list leaves the shown row where it was.
        MeanwhileCase{"delete_after_a_field_was_added_below",
                      OtherCopyAppendsD,
                      false,
                      "",
                      "",
                      {"A", "C", "D"}},
        MeanwhileCase{"edit_after_a_field_was_added_below",
                      OtherCopyAppendsD,
                      true,
                      "B",
                      "",
                      {"A", "B", "C", "D"}},
        // The shown row 2 is B; the file now holds C there.
        MeanwhileCase{"delete_after_the_row_above_was_deleted",
                      OtherCopyDeletesA,
                      false,
                      "",
                      FileMessages::kListChangedNotDeleted,
                      {"B", "C"}},
        MeanwhileCase{"edit_after_the_row_above_was_deleted",
                      OtherCopyDeletesA,
                      true,
                      "B",
                      FileMessages::kListChangedNotSaved,
                      {"B", "C"}},
        MeanwhileCase{"edit_with_a_new_name_after_the_row_above_was_deleted",
                      OtherCopyDeletesA,
                      true,
                      "Bravo",
                      FileMessages::kListChangedNotSaved,
                      {"B", "C"}}),
    [](const auto& info) { return info.param.name; });

// OK reads the list afresh: a name another copy took while the editor was open is refused with a
// message, and the other copy's field keeps its own data.
TEST_F(MainWindowTest, NewFieldNamedAsAnotherCopyNamedOneMeanwhileIsNotWritten) {
  // A list of one field, A; the new one is named B.
  WriteFields({"A"});
  Run();
  TForm2& editor = NewFieldReadyToSave("B");
  {
    TIniFile other(PolPath());
    // The other copy takes the name B after the editor was filled but before its OK.
    AppendField(other, {"B", "/bin/other", 1, 0, 0, 1, 1});
  }
  const QByteArray before = Contents(PolPath());

  editor.Button3->click();

  // Exactly one message, no byte changed, and entry 2 still holds the other copy's program.
  EXPECT_EQ(m_dialogs.Texts(Kind::Message).size(), 1u);
  EXPECT_EQ(Contents(PolPath()), before);
  EXPECT_EQ(ReadField(TIniFile(PolPath()), 2).program, "/bin/other");
}

// A folder where the file should be: it exists, but cannot be read as a file.
TEST_F(MainWindowTest, UnreadableFieldListIsReportedListedEmptyAndNeverWritten) {
  // A folder with one entry stands where the file should be. The end of the test checks that it
  // still holds only that entry.
  ASSERT_TRUE(QDir().mkpath(PolPath() + "/inside"));
  TForm1& main = Run();

  // Reported once, at start-up. The list shows empty, as for a missing file.
  const QString cannotRead = "Nelze číst soubor " + PolPath() + ", změny nebudou uloženy.";
  EXPECT_EQ(m_dialogs.Texts(Kind::Message), std::vector<QString>{cannotRead});
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(main.isVisible());

  TForm2& editor = NewFieldReadyToSave("Nové");
  editor.Button3->click();

  // The save is refused with the write message after the read message. The editor stays open, so
  // what was typed is not lost.
  EXPECT_EQ(m_dialogs.Texts(Kind::Message),
            (std::vector<QString>{cannotRead, "Nelze zapisovat do souboru " + PolPath() +
                                                  ", aktivní pole nebylo uloženo"}));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(QFileInfo(PolPath()).isDir());
  EXPECT_EQ(QDir(PolPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"inside"});
}

// The executable's folder on a small file system that fills up after the first saves.
class FullDisk : public MainWindowTest {
 protected:
  // The windows and their file handles go before the file system is unmounted.
  ~FullDisk() override { m_app.reset(); }

  // The executable's folder is the mounted small file system, so MV.pol and MV.dat live on it.
  QString ExeDir() const override { return m_dir.filePath("disk") + '/'; }

  // Saves the fields and the default settings through the program, then fills the disk.
  void SaveThenFill() {
    // The fields are written, and the settings dialog's Button2 saves MV.dat, while the disk still
    // has room. Only then is it filled.
    WriteFields({"A", "B"});
    Run();
    Main().Button4->click();
    m_state.Form4->Button2->click();
    ASSERT_TRUE(QFile::exists(DatPath()));
    ASSERT_TRUE(Main().isVisible());
    // A failed ASSERT here returns from SaveThenFill only. gtest still records the failure, and
    // the test's later checks then run on a disk that is not full.
    ASSERT_TRUE(m_disk.Fill());
  }

  // Declared after the base's temporary folder, so it is unmounted before that folder goes.
  SmallFileSystem m_disk{m_dir.filePath("disk")};
};

TEST_F(FullDisk, NewFieldIsNotSavedAndTheListKeepsItsBytes) {
  // Mounting may be impossible where the tests run. The test is then skipped with the reason the
  // file system gives.
  if (!m_disk.Mounted()) GTEST_SKIP() << m_disk.Why().toStdString();
  SaveThenFill();
  const QByteArray before = Contents(PolPath());

  TForm2& editor = NewFieldReadyToSave("C");
  editor.Button3->click();

  EXPECT_EQ(m_dialogs.Texts(Kind::Message),
            std::vector<QString>{"Nelze zapisovat do souboru " + PolPath() +
                                 ", aktivní pole nebylo uloženo"});
  // The list keeps its bytes: the failed save neither cut the file short nor left it part written.
  EXPECT_EQ(Contents(PolPath()), before);
  EXPECT_TRUE(editor.isVisible());
  // Cancelling after the failure brings back the list read from the file, still A and B.
  editor.Button4->click();
  EXPECT_EQ(Rows(), (QStringList{"A", "B"}));
}

TEST_F(FullDisk, SettingsAreNotSavedAndTheFileKeepsItsBytes) {
  if (!m_disk.Mounted()) GTEST_SKIP() << m_disk.Why().toStdString();
  SaveThenFill();
  const QByteArray before = Contents(DatPath());

  Main().Button4->click();
  TForm4& settings = *m_state.Form4;
  // A changed value, so the save has something to write. It fails, and the dialog stays open with
  // the value.
  settings.SpinEdit1->SetValue(250);
  settings.Button2->click();

  EXPECT_EQ(m_dialogs.Texts(Kind::Message),
            std::vector<QString>{"Nelze zapisovat do souboru " + DatPath() +
                                 ", nastavení nebylo uloženo."});
  // The settings file keeps its bytes, as the list does in the test above.
  EXPECT_EQ(Contents(DatPath()), before);
  EXPECT_TRUE(settings.isVisible());
}

}  // namespace
