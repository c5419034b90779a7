// The general settings dialog: its rules as plain operations, and the window as the user meets it,
// loading MV.dat at every showing, checking, setting the autostart entry and saving on OK.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "store/Registry.h"
#include "store/TIniFile.h"
#include "tests/support/AutostartFolders.h"
#include "tests/support/ScriptedDialogs.h"
#include "windows/ProgramState.h"
#include "windows/Unit4.h"
#include "windows/vcl/Application.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// The text that TriggerCheck returns and the dialog shows when nothing can launch the program. It
// is compared exactly, so it must match the production wording character for character.
const char kNoTrigger[] = "Není zadáno po jaké události má být program spuštěn";
// The text that DuplicateCheck returns and the dialog shows when two hot keys are equal. It is
// also compared exactly.
const char kSameKeys[] = "Nemohou být zadány dvě stejné klávesové skratky";

// A missing or unreadable file gives an empty array, so a before/after comparison cannot tell an
// absent file from an empty one; tests that need that difference use QFileInfo instead.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from Put, so a failed open is reported but the
// calling test carries on.
void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Fills only the four hot-key codes and leaves every other field at its default. The argument
// order is launch, pause, resume, exit, matching the case names of the duplicate check.
Settings Keys(ShortcutCode spustit, ShortcutCode stop, ShortcutCode start, ShortcutCode zavrit) {
  Settings s;
  s.spustit = spustit;
  s.stop = stop;
  s.start = start;
  s.zavrit = zavrit;
  return s;
}

// The check passes when the dwell trigger is on, whatever the launch key is, or when the key
// trigger is on with a non-zero launch key. Any other combination fails with kNoTrigger.
TEST(TriggerCheck, PassesWhenOneTriggerCanLaunch) {
  struct Case {
    const char* name;
    bool cas, key;
    ShortcutCode spustit;
    bool passes;
  };
  // The third row passes even with an empty launch key because the dwell trigger alone is enough;
  // the fifth fails because a key trigger needs a non-zero key.
  const Case cases[] = {
      {"dwell trigger alone", true, false, 24698, true},
      {"dwell trigger with an empty launch key", true, false, 0, true},
      {"both triggers, empty launch key", true, true, 0, true},
      {"key trigger with a launch key", false, true, 24698, true},
      {"key trigger with an empty launch key", false, true, 0, false},
      {"neither trigger", false, false, 24698, false},
  };
  for (const Case& c : cases) {
    Settings s;
    s.cas = c.cas;
    s.key = c.key;
    s.spustit = c.spustit;
    // An empty optional means the settings passed; a filled one holds the message to show, which
    // is why the test compares !failure with passes.
    const std::optional<QString> failure = TriggerCheck(s);
    EXPECT_EQ(!failure, c.passes) << c.name;
    if (failure) {
      EXPECT_EQ(*failure, QString::fromUtf8(kNoTrigger)) << c.name;
    }
  }
}

// All four codes are compared pairwise. The six pairs are each covered by one failing row, with an
// all-different row as the control.
TEST(DuplicateCheck, FailsAtAnyTwoEqualHotKeys) {
  struct Case {
    const char* name;
    Settings settings;
    bool passes;
  };
  // Launch equals pause here while the key trigger is off, which shows the launch key takes part
  // in the comparison even when it cannot fire.
  Settings keyTriggerOff = Keys(24696, 24696, 24697, 24699);
  keyTriggerOff.key = false;
  // Two zero codes count as equal, so empty fields are not exempt. Equality is on the whole code,
  // so the last row passes: its four codes share the low byte 0x7A but differ in the higher bits.
  const Case cases[] = {
      {"all different", Keys(24698, 24696, 24697, 24699), true},
      {"launch and pause", Keys(1, 1, 2, 3), false},
      {"launch and resume", Keys(1, 2, 1, 3), false},
      {"launch and exit", Keys(1, 2, 3, 1), false},
      {"pause and resume", Keys(1, 2, 2, 3), false},
      {"pause and exit both empty", Keys(1, 0, 2, 0), false},
      {"resume and exit", Keys(1, 2, 3, 3), false},
      {"launch counts with the key trigger off", keyTriggerOff, false},
      {"same key, other modifiers", Keys(0x607A, 0x207A, 0x407A, 0x007A), true},
  };
  for (const Case& c : cases) {
    const std::optional<QString> failure = DuplicateCheck(c.settings);
    EXPECT_EQ(!failure, c.passes) << c.name;
    if (failure) {
      EXPECT_EQ(*failure, QString::fromUtf8(kSameKeys)) << c.name;
    }
  }
}

// DecideAutostart gives Remove without asking when unticked, and Set with the monitor path when
// that path is a file. Otherwise it asks Yes/No: No gives Stop, while Yes opens the file dialog,
// where Cancel gives Stop and a chosen file gives Set with that path.
TEST(AutostartStepTest, FindsTheMonitorProgramOrAsksForIt) {
  QTemporaryDir dir;
  // Only "beside" is created as a file; "missing" never exists, and "folder/MV" is made a
  // directory to show that a directory of the right name does not count as found.
  const QString beside = dir.filePath("MV");
  // The chosen file elsewhere is never created, so a path returned by the file dialog is used as
  // it stands without the existence check.
  const QString elsewhere = dir.filePath("jinde/Mivok.exe");
  const QString missing = dir.filePath("prazdna/MV");
  Put(beside, "exe");
  QDir().mkpath(dir.filePath("folder/MV"));
  struct Case {
    const char* name;
    bool autostart;
    QString monitor;
    // When empty, the question must not be asked at all; the Texts count below enforces that.
    std::optional<bool> yes;                     // the answer, when the question is asked
    // An empty outer optional means the file dialog must not run; an empty inner one scripts
    // Cancel.
    std::optional<std::optional<QString>> file;  // the file dialog's answer, when it runs
    AutostartStep::Kind kind;
    QString path;
  };
  const Case cases[] = {
      {"unticked removes the entry", false, beside, {}, {}, AutostartStep::Remove, {}},
      {"found beside this program", true, beside, {}, {}, AutostartStep::Set, beside},
      {"missing, No", true, missing, false, {}, AutostartStep::Stop, {}},
      {"missing, Yes, then Cancel",
       true,
       missing,
       true,
       std::optional<QString>(),
       AutostartStep::Stop,
       {}},
      {"missing, Yes, a file elsewhere", true, missing, true, std::optional<QString>(elsewhere),
       AutostartStep::Set, elsewhere},
      {"a folder of that name is no program",
       true,
       dir.filePath("folder/MV"),
       false,
       {},
       AutostartStep::Stop,
       {}},
  };
  for (const Case& c : cases) {
    // A fresh scripted service per case keeps queued answers and the record of what was asked from
    // carrying over between rows.
    ScriptedDialogs dialogs;
    if (c.yes) dialogs.AnswerYesNo(*c.yes);
    if (c.file) dialogs.AnswerOpenFile(*c.file);
    // The request is passed in rather than built inside, and the title check below confirms it
    // reaches the file dialog unchanged.
    DialogService::OpenFileRequest find;
    find.title = "Najít program Mivok";
    const AutostartStep step = DecideAutostart(c.autostart, c.monitor, dialogs, find);
    EXPECT_EQ(step.kind, c.kind) << c.name;
    EXPECT_EQ(step.path, c.path) << c.name;
    EXPECT_EQ(dialogs.Texts(Kind::YesNo).size(), c.yes ? 1u : 0u) << c.name;
    EXPECT_EQ(dialogs.Texts(Kind::OpenFile).size(), c.file ? 1u : 0u) << c.name;
    if (c.file) {
      EXPECT_EQ(dialogs.lastOpenFile().title, "Najít program Mivok") << c.name;
    }
    if (c.yes) {
      // The question carries the title "MV" and uses a bare \r as its line break.
      EXPECT_EQ(dialogs.asked().front().title, "MV") << c.name;
      EXPECT_EQ(dialogs.asked().front().text,
                QString::fromUtf8("Nebyl nalezen program Mivok (soubor MV), aby mohl být "
                                  "určen pro spuštění po startu Windows.\rChcete jej nyní najít "
                                  "sami?"))
          << c.name;
    }
  }
}

// The main window as the dialog sees it: only whether it was shown.
class MainWindowStandIn final : public MainWindow {
 public:
  // Counts showings, so tests can check that every way of closing the dialog hands back to the
  // main window exactly once.
  void Show() override { ++shown; }
  void Hide() override {}
  void ResetSelection() override {}
  // -1 stands for "nothing selected"; the dialog under test does not need a selection.
  int SelectedRow() const override { return -1; }
  QString SelectedName() const override { return {}; }
  int shown = 0;
};

// The dialog created as at start-up, beside an executable in a temporary folder, with the
// autostart folders in that folder too.
class SettingsDialog : public ::testing::Test {
 protected:
  // State is filled before CreateForm because the form reads the settings file and main window
  // from it while being built, and it also fills m_state.registry. Form4 can only be stored
  // afterwards.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The executable path puts the program in the temporary folder, so the monitor program is
    // looked for there as Path("MV").
    m_app = std::make_unique<TApplication>(m_dir.filePath("MVsetup"), QStringList());
    m_app->SetTitle("MVsetup");
    m_state.settingsFile = std::make_unique<TIniFile>(m_dir.filePath("MV.dat"));
    m_state.Form1 = &main;
    dialog = m_app->CreateForm<TForm4>(m_state);
    m_state.Form4 = dialog;
  }

  // The application is released here, while the temporary folder and m_state still exist.
  void TearDown() override { m_app.reset(); }

  QString Path(const char* name) const { return m_dir.filePath(name); }
  QString SettingsPath() const { return Path("MV.dat"); }
  const AutostartFolders& Folders() const { return m_folders; }
  QString EntryPath() const { return m_folders.EntryPath(); }
  // Empty when the entry's file is absent; see EntryNow for a form that tells the two apart.
  QByteArray Entry() const { return Contents(EntryPath()); }
  // The entry's file as it stands, in a form a failed comparison prints legibly.
  std::string EntryNow() const {
    // isFile is false for both a missing path and a directory, and both print as "(no entry)".
    return QFileInfo(EntryPath()).isFile() ? Entry().toStdString() : "(no entry)";
  }
  // The contents do not matter; the search only needs a file at that path.
  void PutMonitorBeside() { Put(Path("MV"), "exe"); }
  // The control that gets the keys while the dialog is the active window.
  std::string FocusName() const {
    // "(none)" keeps the comparison printable when no widget has focus.
    return dialog->focusWidget() ? dialog->focusWidget()->objectName().toStdString() : "(none)";
  }

  // The dialog opened from the main window, with MV.dat holding these lines.
  void OpenWith(const QByteArray& lines) {
    // The file is rewritten before Show because every showing reloads MV.dat. Lines must end in
    // \r\n and be given without the section header.
    Put(SettingsPath(), "[nastaveni]\r\n" + lines);
    dialog->Show();
  }
  // Button2 is OK; Button1 closes without saving and is used throughout to end a showing.
  void PressOk() { dialog->Button2->click(); }

  ProgramState m_state;  // outlives the dialog
  MainWindowStandIn main;
  ScriptedDialogs dialogs;
  TForm4* dialog = nullptr;

 private:
  QTemporaryDir m_dir;
  // Members are initialised in declaration order, so m_dir already has its path when m_folders is
  // built from it.
  AutostartFolders m_folders{m_dir.path()};
  std::unique_ptr<TApplication> m_app;
};

// Checks the fixed size, the geometry and parent of one field, and the lookup by object name
// before walking the tab order.
TEST_F(SettingsDialog, IsBuiltAsDesigned) {
  EXPECT_EQ(dialog->Caption(), QString::fromUtf8("Obecné nastavení Mivok"));
  EXPECT_EQ(dialog->size(), QSize(344, 198));
  EXPECT_EQ(dialog->HotKey1->geometry(), QRect(24, 75, 153, 19));
  EXPECT_EQ(dialog->HotKey1->parentWidget(), dialog->GroupBox1);
  EXPECT_EQ(dialog->findChild<QWidget*>("HotKey4"), dialog->HotKey4);
  dialog->Show();
  QStringList order;
  QWidget* w = dialog->CheckBox1;
  // The walk follows nextInFocusChain round from CheckBox1 to itself and keeps widgets that take
  // Tab focus. It climbs to the nearest named ancestor so a spin edit's inner editor counts as the
  // spin edit, and drops consecutive repeats so a control reached through several inner widgets is
  // listed once.
  do {
    if (w->focusPolicy() & Qt::TabFocus) {
      QWidget* control = w;
      while (control->objectName().isEmpty()) control = control->parentWidget();
      if (order.isEmpty() || order.back() != control->objectName()) order << control->objectName();
    }
    w = w->nextInFocusChain();
  } while (w != dialog->CheckBox1);
  EXPECT_EQ(order,
            QStringList({"CheckBox1", "SpinEdit1", "CheckBox2", "CheckBox3", "HotKey1", "SpinEdit2",
                         "Button1", "HotKey2", "HotKey3", "HotKey4", "Button2"}));
}

// The autostart folder exists, the registry is open, and the file dialog starts at the name beside
// the program.
TEST_F(SettingsDialog, CreationOpensTheRunKeyAndPreparesTheFileDialog) {
  EXPECT_TRUE(QFileInfo(Folders().Folder()).isDir());
  ASSERT_NE(m_state.registry, nullptr);
  EXPECT_EQ(dialog->OpenDialog1.title, "Najít program Mivok");
  EXPECT_EQ(dialog->OpenDialog1.filter, QString::fromUtf8("Spustitelné soubory (*)"));
  EXPECT_EQ(dialog->OpenDialog1.fileName, Path("MV"));
}

// Each row writes MV.dat, shows the dialog and reads the controls back. Defaults apply where a key
// is absent; kontrola 20000 is shown as the maximum 10000, and pocas 0 is raised to the minimum 1.
TEST_F(SettingsDialog, ShowingLoadsTheFileIntoTheControls) {
  struct Case {
    const char* name;
    QByteArray lines;
    bool autostart;
    QString kontrola;
    bool cas;
    QString pocas;
    bool key;
    const char* spustit;
    const char* stop;
  };
  // 32632 is 0x7F78; clearing bits 8 to 12 (0x1F00) leaves 0x6078 = 24696, which displays as the
  // default pause key and is saved as stop=24696 in the OK test.
  const Case cases[] = {
      {"no values: the defaults", "", false, "500", true, "500", false, "Ctrl + Shift + F11",
       "Ctrl + Shift + F9"},
      {"polling interval above the maximum", "kontrola=20000\r\n", false, "10000", true, "500",
       false, "Ctrl + Shift + F11", "Ctrl + Shift + F9"},
      {"dwell trigger off keeps its time", "cas=0\r\npocas=750\r\n", false, "500", false, "750",
       false, "Ctrl + Shift + F11", "Ctrl + Shift + F9"},
      {"key trigger off shows the stored launch key", "key=0\r\nspustit=0\r\n", false, "500", true,
       "500", false, "Žádná", "Ctrl + Shift + F9"},
      {"everything else", "autostart=1\r\nkey=1\r\nspustit=32833\r\nstop=0\r\npocas=0\r\n", true,
       "500", true, "1", true, "Alt + A", "Žádná"},
      {"bits 8 to 12 of a code are dropped", "stop=32632\r\n", false, "500", true, "500", false,
       "Ctrl + Shift + F11", "Ctrl + Shift + F9"},
  };
  for (const Case& c : cases) {
    OpenWith(c.lines);
    EXPECT_EQ(dialog->CheckBox1->Checked(), c.autostart) << c.name;
    EXPECT_EQ(dialog->SpinEdit1->Text(), c.kontrola) << c.name;
    EXPECT_EQ(dialog->CheckBox2->Checked(), c.cas) << c.name;
    EXPECT_EQ(dialog->SpinEdit2->isEnabled(), c.cas) << c.name;
    // A disabled dwell time also gets the Button colour as its editor background, not just a
    // disabled state.
    EXPECT_EQ(dialog->SpinEdit2->Editor()->palette().color(QPalette::Base),
              QPalette().color(c.cas ? QPalette::Base : QPalette::Button))
        << c.name;
    EXPECT_EQ(dialog->SpinEdit2->Text(), c.pocas) << c.name;
    EXPECT_EQ(dialog->CheckBox3->Checked(), c.key) << c.name;
    EXPECT_EQ(dialog->HotKey1->isEnabled(), c.key) << c.name;
    EXPECT_EQ(dialog->HotKey1->text(), QString::fromUtf8(c.spustit)) << c.name;
    EXPECT_EQ(dialog->HotKey2->text(), QString::fromUtf8(c.stop)) << c.name;
    // Closing between rows makes the next OpenWith a fresh showing that reloads the file.
    dialog->Button1->click();
  }
}

// Keys already in MV.dat keep their place and the missing ones are appended, which gives the saved
// order. The values are normalised on save: kontrola is clamped to 10000 and stop has bits 8 to 12
// cleared.
TEST_F(SettingsDialog, OkSavesTheNineKeysAndHandsBackToTheMainWindow) {
  OpenWith("kontrola=20000\r\nstop=32632\r\n");
  dialog->HotKey1->SetHotKey(0x0441);  // Alt+A, shown but not saved with the key trigger off
  PressOk();
  // No question was asked because autostart stays unticked, so no program search runs.
  EXPECT_TRUE(dialogs.asked().empty());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(main.shown, 1);
  // spustit is saved as 0 with the key trigger off, even though the field shows the key set above.
  EXPECT_EQ(Contents(SettingsPath()),
            "[nastaveni]\r\nkontrola=10000\r\nstop=24696\r\nautostart=0\r\ncas=1\r\nkey=0\r\n"
            "pocas=500\r\nspustit=0\r\nstart=24697\r\nzavrit=24699\r\n");
}

// Enter in the spin edit triggers OK as the default button, and the typed 0 is raised to the
// minimum 1 before saving.
TEST_F(SettingsDialog, ATypedValueIsBroughtIntoRangeWhenEnterPressesOk) {
  OpenWith("");
  dialog->SpinEdit1->Editor()->setFocus();
  dialog->SpinEdit1->SetText("0");
  QTest::keyClick(dialog->SpinEdit1->Editor(), Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(Contents(SettingsPath()).contains("\r\nkontrola=1\r\n"));
}

// The first row has a non-zero launch key, so its refusal comes from both triggers being off, not
// from the key.
TEST_F(SettingsDialog, ANeitherTriggerMessageChangesNothing) {
  struct Case {
    const char* name;
    bool cas, key;
    HotKeyWord launch;
  };
  const Case cases[] = {
      {"both triggers unticked", false, false, 0x037A},
      {"key trigger with an empty launch field", false, true, 0},
  };
  for (const Case& c : cases) {
    // autostart=1 keeps the box ticked, so the missing entry afterwards shows the refusal came
    // before any autostart step.
    OpenWith("autostart=1\r\n");
    dialog->CheckBox2->SetChecked(c.cas);
    dialog->CheckBox3->SetChecked(c.key);
    dialog->HotKey1->SetHotKey(c.launch);
    const QByteArray before = Contents(SettingsPath());
    PressOk();
    EXPECT_EQ(dialogs.Texts(Kind::Message).back(), QString::fromUtf8(kNoTrigger)) << c.name;
    EXPECT_EQ(Contents(SettingsPath()), before) << c.name;
    EXPECT_FALSE(QFile::exists(EntryPath())) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    dialog->Button1->click();
  }
}

// Both triggers on with an empty launch key is accepted because the dwell trigger suffices; key=1
// and spustit=0 are saved as they are.
TEST_F(SettingsDialog, BothTriggersWithAnEmptyLaunchKeyAreAccepted) {
  OpenWith("");
  dialog->CheckBox3->SetChecked(true);
  dialog->HotKey1->SetHotKey(0);
  PressOk();
  EXPECT_FALSE(dialog->isVisible());
  const QByteArray saved = Contents(SettingsPath());
  EXPECT_TRUE(saved.contains("\r\nkey=1\r\n"));
  EXPECT_TRUE(saved.contains("\r\nspustit=0\r\n"));
}

// An OK that is refused tells the user that nothing was saved, so the autostart entry must not
// have changed either: not while the message is up, and not after it.
TEST_F(SettingsDialog, ARefusedOkLeavesTheAutostartEntryAsItWas) {
  // An entry pointing to another location, which a refused OK must leave byte for byte.
  const char olderEntry[] =
      "[Desktop Entry]\nType=Application\nName=Mivok\nExec=/jinde/MV\nX-Mivok-Path=/jinde/MV\n";
  const QString notSaved = QString::fromUtf8("Nelze zapisovat do souboru ") + SettingsPath() +
                           QString::fromUtf8(", nastavení nebylo uloženo.");
  struct Case {
    const char* name;
    const char* entry;  // before the OK, if any
    bool ticked;        // "Spustit po startu Windows" at the OK
    bool sameKeys;      // two equal hot keys; otherwise MV.dat is read-only
  };
  const Case cases[] = {
      {"MV.dat read-only, ticked, no entry", nullptr, true, false},
      {"MV.dat read-only, ticked, an entry for a program moved since", olderEntry, true, false},
      {"MV.dat read-only, unticked, an entry", olderEntry, false, false},
      {"two equal hot keys, ticked, no entry", nullptr, true, true},
      {"two equal hot keys, unticked, an entry", olderEntry, false, true},
  };
  PutMonitorBeside();
  for (const Case& c : cases) {
    QFile::remove(EntryPath());
    if (c.entry) Put(EntryPath(), c.entry);
    // The loaded tick agrees with whether an entry exists before the case changes it.
    OpenWith(c.entry ? "autostart=1\r\n" : "autostart=0\r\n");
    dialog->CheckBox1->SetChecked(c.ticked);
    if (c.sameKeys) {
      // Copying the exit key into the resume field makes two codes equal, which DuplicateCheck
      // refuses.
      dialog->HotKey3->SetHotKey(dialog->HotKey4->HotKey());
    } else {
      // No write permission at all: refused for every user, root too.
      ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFile::ReadOwner | QFile::ReadGroup));
    }
    const QByteArray before = Contents(SettingsPath());
    const std::string entryBefore = EntryNow();
    // Counted before OK so that exactly one new dialog is checked below.
    const std::size_t asked = dialogs.asked().size();
    std::string entryAtMessage;
    // Runs while the message is on screen, so an entry changed and then restored before returning
    // would still be caught.
    dialogs.whileShown = [&](const ScriptedDialogs::Asked&) { entryAtMessage = EntryNow(); };

    PressOk();

    ASSERT_EQ(dialogs.asked().size(), asked + 1) << c.name;
    EXPECT_EQ(dialogs.asked().back().text, c.sameKeys ? QString::fromUtf8(kSameKeys) : notSaved)
        << c.name;
    EXPECT_EQ(entryAtMessage, entryBefore) << c.name;
    EXPECT_EQ(EntryNow(), entryBefore) << c.name;
    EXPECT_EQ(Contents(SettingsPath()), before) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    EXPECT_EQ(dialog->CheckBox1->Checked(), c.ticked) << c.name;
    dialog->Button1->click();
    // Restored on every row, including those that never removed it, so the next OpenWith can
    // truncate MV.dat.
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFile::ReadOwner | QFile::WriteOwner));
  }
}

// The monitor program is never created beside the executable here, so ticking autostart always
// leads to the Yes/No question on OK.
TEST_F(SettingsDialog, WithoutTheMonitorProgramBesideTheUserIsAsked) {
  struct Case {
    const char* name;
    bool yes;
    std::optional<QString> chosen;
    bool saved;
  };
  const Case cases[] = {
      {"No", false, {}, false},
      {"Yes, then Cancel", true, std::nullopt, false},
      {"Yes, then a file elsewhere", true, Path("jinde/monitor.exe"), true},
  };
  for (const Case& c : cases) {
    const std::size_t asked = dialogs.asked().size();
    // Answers are queued before the showing and are only consumed when OK runs the search.
    dialogs.AnswerYesNo(c.yes);
    if (c.yes) dialogs.AnswerOpenFile(c.chosen);
    OpenWith("");
    dialog->CheckBox1->SetChecked(true);
    const QByteArray before = Contents(SettingsPath());
    PressOk();
    // Only dialogs from this row are collected, giving the exact sequence: a lone question for No,
    // or the question and then the file dialog for Yes.
    std::vector<Kind> kinds;
    for (std::size_t i = asked; i < dialogs.asked().size(); ++i)
      kinds.push_back(dialogs.asked()[i].kind);
    const std::vector<Kind> expected =
        c.yes ? std::vector<Kind>{Kind::YesNo, Kind::OpenFile} : std::vector<Kind>{Kind::YesNo};
    EXPECT_EQ(kinds, expected) << c.name;
    EXPECT_EQ(dialog->isVisible(), !c.saved) << c.name;
    if (c.saved) {
      // The file dialog starts at the expected name beside the program, and the chosen path is
      // written into the entry.
      EXPECT_EQ(dialogs.lastOpenFile().fileName, Path("MV")) << c.name;
      EXPECT_TRUE(Entry().contains("\nX-Mivok-Path=" + c.chosen->toUtf8() + "\n")) << c.name;
      EXPECT_TRUE(Contents(SettingsPath()).contains("\r\nautostart=1\r\n")) << c.name;
    } else {
      EXPECT_EQ(Contents(SettingsPath()), before) << c.name;
      EXPECT_FALSE(QFile::exists(EntryPath())) << c.name;
      dialog->Button1->click();
    }
  }
}

// The entry is changed last, so when it cannot be written the settings are already saved: the
// message names the entry alone, and the dialog stays open with the user's entries to try again.
TEST_F(SettingsDialog, AnEntryThatCannotBeWrittenIsReportedAfterTheSaveAndOkTriesAgain) {
  // A directory at the entry's path makes writing the entry fail after MV.dat has been saved.
  ASSERT_TRUE(QDir().mkpath(EntryPath()));  // a folder where the entry's file should be
  PutMonitorBeside();
  OpenWith("");
  dialog->CheckBox1->SetChecked(true);
  dialog->SpinEdit1->SetValue(250);

  PressOk();

  EXPECT_EQ(dialogs.Texts(Kind::Error),
            std::vector<QString>{QStringLiteral("Failed to set data for 'Mivok'")});
  // The error is titled with the application title set in SetUp.
  EXPECT_EQ(dialogs.asked().front().title, "MVsetup");
  EXPECT_TRUE(QFileInfo(EntryPath()).isDir());
  const QByteArray saved = Contents(SettingsPath());
  EXPECT_TRUE(saved.contains("\r\nautostart=1\r\n"));
  EXPECT_TRUE(saved.contains("\r\nkontrola=250\r\n"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->CheckBox1->Checked());
  EXPECT_EQ(dialog->SpinEdit1->Text(), "250");

  ASSERT_TRUE(QDir(EntryPath()).removeRecursively());
  // With the directory gone the same OK succeeds; MV.dat ends byte-identical because the same
  // values are written again.
  PressOk();

  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(Entry().contains("\nX-Mivok-Path=" + Path("MV").toUtf8() + "\n"));
  EXPECT_EQ(Contents(SettingsPath()), saved);
}

// A folder where MV.dat should be exists but cannot be read as a file: the dialog says so once,
// offers the defaults rather than what it showed before, and OK writes nothing over it.
TEST_F(SettingsDialog, AnUnreadableFileIsReportedShowsTheDefaultsAndIsNeverWritten) {
  // Non-default values are shown first, so the later defaults prove nothing is kept from a
  // previous showing.
  OpenWith("kontrola=250\r\ncas=0\r\nkey=1\r\nspustit=32833\r\n");
  dialog->Button1->click();
  ASSERT_TRUE(QFile::remove(SettingsPath()));
  // The subfolder makes MV.dat a non-empty directory, whose contents are checked at the end to be
  // untouched.
  ASSERT_TRUE(QDir().mkpath(SettingsPath() + "/inside"));

  dialog->Show();

  const QString cannotRead = QString::fromUtf8("Nelze číst soubor ") + SettingsPath() +
                             QString::fromUtf8(", změny nebudou uloženy.");
  // Only one message appears on showing, and no other kind of dialog.
  EXPECT_EQ(dialogs.Texts(Kind::Message), std::vector<QString>{cannotRead});
  EXPECT_EQ(dialog->SpinEdit1->Text(), "500");
  EXPECT_TRUE(dialog->CheckBox2->Checked());
  EXPECT_FALSE(dialog->CheckBox3->Checked());
  EXPECT_EQ(dialog->HotKey1->text(), "Ctrl + Shift + F11");

  PressOk();

  // OK adds the write failure and does not repeat the read message.
  EXPECT_EQ(dialogs.Texts(Kind::Message),
            (std::vector<QString>{
                cannotRead, QString::fromUtf8("Nelze zapisovat do souboru ") + SettingsPath() +
                                QString::fromUtf8(", nastavení nebylo uloženo.")}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(QFileInfo(SettingsPath()).isDir());
  EXPECT_EQ(QDir(SettingsPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"inside"});
}

// Every way out without OK hides the dialog, shows the main window once, writes nothing and
// creates no entry. The next showing reloads 250 and the unticked box from the file, dropping the
// 999 and the tick.
TEST_F(SettingsDialog, LeavingWithoutOkWritesNothingAndTheNextShowingReloads) {
  struct Case {
    const char* name;
    void (*leave)(TForm4& dialog);
  };
  const Case cases[] = {
      {"Storno", [](TForm4& d) { d.Button1->click(); }},
      {"Esc in the window", [](TForm4& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"Esc in a check box", [](TForm4& d) { QTest::keyClick(d.CheckBox1, Qt::Key_Escape); }},
      {"Esc in a spin edit",
       [](TForm4& d) { QTest::keyClick(d.SpinEdit2->Editor(), Qt::Key_Escape); }},
      {"Esc on a button", [](TForm4& d) { QTest::keyClick(d.Button2, Qt::Key_Escape); }},
      {"the close box", [](TForm4& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    // Reset on each row because the check expects exactly one showing per leave.
    main.shown = 0;
    OpenWith("kontrola=250\r\n");
    const QByteArray before = Contents(SettingsPath());
    dialog->SpinEdit1->SetValue(999);
    dialog->CheckBox1->SetChecked(true);
    c.leave(*dialog);
    EXPECT_FALSE(dialog->isVisible()) << c.name;
    EXPECT_EQ(main.shown, 1) << c.name;
    EXPECT_EQ(Contents(SettingsPath()), before) << c.name;
    EXPECT_FALSE(QFile::exists(EntryPath())) << c.name;
    dialog->Show();
    EXPECT_EQ(dialog->SpinEdit1->Text(), "250") << c.name;
    EXPECT_FALSE(dialog->CheckBox1->Checked()) << c.name;
    dialog->Button1->click();
  }
  // No message or question is raised on any of these paths.
  EXPECT_TRUE(dialogs.asked().empty());
}

// A hot-key field takes Esc as its key, so a showing that gave the focus back to the field that
// had it when the dialog was last left could not be closed from the keyboard.
TEST_F(SettingsDialog, EveryShowingStartsAtTheFirstControlSoEscCloses) {
  // Two ways of leaving with focus in HotKey3, one saving and one not. The next showing must focus
  // CheckBox1, and Esc there closes without HotKey3 taking Esc as its key.
  struct Case {
    const char* name;
    void (*leave)(TForm4& dialog);
  };
  const Case cases[] = {
      {"OK by Enter in the field", [](TForm4& d) { QTest::keyClick(d.HotKey3, Qt::Key_Return); }},
      {"the close box", [](TForm4& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    OpenWith("");
    dialog->HotKey3->setFocus();
    ASSERT_EQ(FocusName(), "HotKey3") << c.name;
    c.leave(*dialog);
    ASSERT_FALSE(dialog->isVisible()) << c.name;

    // The offscreen platform does not make a window shown again the active one, so the key goes
    // to the control that the window gives the keyboard once it is.
    dialog->Show();
    EXPECT_EQ(FocusName(), "CheckBox1") << c.name;
    const std::string resume = dialog->HotKey3->text().toStdString();
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << c.name;
    EXPECT_EQ(dialog->HotKey3->text().toStdString(), resume) << c.name;
    // Hides regardless of what Esc did, so the next row's OpenWith starts from a hidden dialog.
    dialog->Hide();
  }
}

// Inside a hot-key field Esc becomes the field's key and the dialog stays open.
TEST_F(SettingsDialog, EscInAHotKeyFieldIsTakenAsTheKey) {
  OpenWith("key=1\r\n");
  QTest::keyClick(dialog->HotKey2, Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->HotKey2->text(), "Esc");
}

// Starting from the defaults (dwell on, key off), each click toggles the matching control and the
// dwell editor's background colour.
TEST_F(SettingsDialog, TheTriggerBoxesEnableTheirControls) {
  OpenWith("");
  dialog->CheckBox2->click();
  EXPECT_FALSE(dialog->SpinEdit2->isEnabled());
  EXPECT_EQ(dialog->SpinEdit2->Editor()->palette().color(QPalette::Base),
            QPalette().color(QPalette::Button));
  dialog->CheckBox2->click();
  EXPECT_TRUE(dialog->SpinEdit2->isEnabled());
  dialog->CheckBox3->click();
  EXPECT_TRUE(dialog->HotKey1->isEnabled());
  dialog->CheckBox3->click();
  EXPECT_FALSE(dialog->HotKey1->isEnabled());
}

// A user who is not root cannot write the machine's autostart folder: their entry goes to their
// own, which their desktop reads at their log-on (form4_tests_unprivileged runs this as nobody);
// root's goes to the machine's.
TEST_F(SettingsDialog, TickingWritesTheEntryWhereThisUsersDesktopReadsItAndUntickingRemovesIt) {
  // The folder the entry must not reach: the user's own for root, and the machine's for anyone
  // else. geteuid reads the effective user.
  const QString other = (::geteuid() == 0 ? Folders().UserConfig() : Folders().MachineConfig()) +
                        "/autostart/Mivok.desktop";
  PutMonitorBeside();
  OpenWith("autostart=0\r\n");
  dialog->CheckBox1->SetChecked(true);
  PressOk();
  // No question because the monitor program is beside; the streamed text only helps when a dialog
  // did appear.
  EXPECT_EQ(dialogs.asked().size(), 0u) << dialogs.asked().front().text.toStdString();
  EXPECT_TRUE(Entry().contains("\nX-Mivok-Path=" + Path("MV").toUtf8() + "\n"));
  EXPECT_FALSE(QFile::exists(other));
  // Showing again reloads autostart=1 from the saved file; unticking and OK then removes the
  // entry.
  dialog->Show();
  EXPECT_TRUE(dialog->CheckBox1->Checked());
  dialog->CheckBox1->SetChecked(false);
  PressOk();
  EXPECT_FALSE(QFile::exists(EntryPath()));
  EXPECT_FALSE(dialog->isVisible());
}

// No launcher of the desktop starts a program whose path holds "%": the user is told so in Czech
// before anything is saved, and the dialog stays open for another choice.
TEST_F(SettingsDialog, AMonitorProgramTheDesktopCannotStartIsRefusedWithTheReason) {
  // The file beside is absent, so the search asks and the scripted answers pick this path with
  // "%".
  const QString monitor = Path("100%/MV");
  QDir().mkpath(Path("100%"));
  Put(monitor, "exe");
  dialogs.AnswerYesNo(true);
  dialogs.AnswerOpenFile(monitor);
  OpenWith("autostart=0\r\n");
  const QByteArray before = Contents(SettingsPath());
  dialog->CheckBox1->SetChecked(true);
  PressOk();
  EXPECT_EQ(Contents(SettingsPath()), before);
  std::vector<QString> texts;
  // Only messages and errors are collected, so the question and the file dialog are left out and
  // exactly one refusal text remains.
  for (const ScriptedDialogs::Asked& asked : dialogs.asked())
    if (asked.kind == Kind::Message || asked.kind == Kind::Error) texts.push_back(asked.text);
  EXPECT_EQ(texts, std::vector<QString>{
                       QString::fromUtf8("Spuštění po startu nelze nastavit: cesta k programu „") +
                       monitor +
                       QString::fromUtf8("“ obsahuje znak „%“, se kterým jej pracovní plocha "
                                         "nespustí. Přesuňte program Mivok do složky, v jejíž "
                                         "cestě tento znak není.")});
  EXPECT_FALSE(QFile::exists(EntryPath()));
  EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
