// The field editor as the user meets it: opened from the main window, checked and written by OK,
// left by Storno, Esc or the title bar, handing over to the overlay, and its presets and ranges
// on the screen the test runs on.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Unit1.h"
#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/windows/PresetCases.h"
#include "windows/FieldRules.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/vcl/Application.h"
#include "windows/vcl/Dialogs.h"

namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The main window, the overlay and the editor, created in the program's order, with the field
// list beside an executable in a temporary folder, which also holds a program to start.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_program = m_dir.filePath(QStringLiteral("notepad.exe"));
    QFile program(m_program);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    m_app =
        std::make_unique<TApplication>(m_dir.filePath(QStringLiteral("MVsetup")), QStringList());
    main = m_app->CreateForm<TForm1>(m_state);
    m_state.Form1 = main;
    m_state.Form3 = m_app->CreateForm<TForm3>(m_state);
    editor = m_app->CreateForm<TForm2>(m_state);
    m_state.Form2 = editor;
    m_state.Form3->SetAreaRequester(editor);
    // The overlay's own showing, a snapshot of the screen, is not what these tests look at.
    m_state.Form3->OnShow = nullptr;
  }

  void TearDown() override {
    Screen->SetCursor(crDefault);
    m_app.reset();
  }

  TIniFile& List() { return *m_state.fieldList; }
  QString ListPath() { return List().FileName(); }

  void AddField(const QString& name) {
    ActiveField field;
    field.name = name;
    field.program = m_program;
    field.color = 0x00FF00;
    field.s = field.v = 10;
    AppendField(List(), field);
  }

  // The main window's "No&vý...".
  void OpenNew() { main->Button1->click(); }
  // The main window's "&Upravit..." on a row, selected as the user selects it.
  void OpenEdit(int row) {
    main->ListBox1->setCurrentRow(row);
    main->Button2->click();
  }
  void Enter(const QString& program, const QString& name) {
    editor->Edit1->setText(program);
    editor->Edit2->setText(name);
  }

  QStringList ListedRows() const {
    QStringList rows;
    for (int i = 0; i < main->ListBox1->count(); ++i) rows << main->ListBox1->item(i)->text();
    return rows;
  }

  // The editor has closed and the main window is back with its list read afresh and no row
  // selected.
  void ExpectBackInMainWindow() {
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->ListBox1->ItemIndex(), -1);
    EXPECT_FALSE(main->Button2->isEnabled());
    EXPECT_FALSE(main->Button3->isEnabled());
    EXPECT_EQ(ListedRows(), FieldNames(List()));
  }

  QTemporaryDir m_dir;
  QString m_program;
  ProgramState m_state;  // outlives the windows
  std::unique_ptr<TApplication> m_app;
  ScriptedDialogs dialogs;
  TForm1* main = nullptr;
  TForm2* editor = nullptr;
};

TEST_F(Editor, NewFieldIsWrittenAndListed) {
  AddField(QStringLiteral("Roh"));
  main->Show();
  OpenNew();
  ASSERT_TRUE(editor->isVisible());
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(editor->focusWidget(), editor->Edit2);

  Enter(m_program + QStringLiteral(" -a \"b c\""), QStringLiteral("Poznámky"));
  dialogs.AnswerColor(0x0080FF);
  editor->Button5->click();
  editor->SpinEdit1->SetValue(10);
  editor->SpinEdit2->SetValue(20);
  editor->SpinEdit3->SetValue(30);
  editor->SpinEdit4->SetValue(40);
  editor->Button3->click();

  EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Message).empty());
  ExpectBackInMainWindow();
  EXPECT_EQ(ListedRows(), QStringList({"Roh", "Poznámky"}));
  const ActiveField f = ReadField(List(), 2);
  EXPECT_EQ(f.program, m_program + QStringLiteral(" -a \"b c\""));
  EXPECT_EQ(f.color, 0x0080FF);
  EXPECT_EQ((FieldRect{f.x, f.y, f.s, f.v}), (FieldRect{10, 20, 30, 40}));
}

TEST_F(Editor, RefusalKeepsTheEditorOpenWithItsEntriesAndWritesNothing) {
  AddField(QStringLiteral("Roh"));
  main->Show();
  const QByteArray before = Contents(ListPath());
  const struct {
    const char* why;
    bool edit;
    QString program;  // "%1" stands for the temporary program's path
    QString name;
    QString message;
  } cases[] = {
      {"empty program", false, "", "", FieldMessages::kNoSuchFile},
      {"a folder is no program", false, m_dir.path(), "Nový", FieldMessages::kNoSuchFile},
      {"program the file would read back trimmed", false, "%1 ", "Nový",
       FieldMessages::kProgramBlankAtEnd},
      {"ampersand", false, "%1", "A&B", FieldMessages::kForbiddenCharacter},
      {"quoted name", true, "%1", "'Roh'", FieldMessages::kForbiddenCharacter},
      {"no name", true, "%1", "", FieldMessages::kNoName},
      {"new field with a listed name", false, "%1", "rOH", FieldMessages::kNameTaken},
  };
  for (const auto& c : cases) {
    if (c.edit)
      OpenEdit(0);
    else
      OpenNew();
    const QString program = QString(c.program).replace(QStringLiteral("%1"), m_program);
    Enter(program, c.name);
    editor->SpinEdit1->SetValue(7);
    const std::size_t shown = dialogs.asked().size();
    editor->Button3->click();

    ASSERT_EQ(dialogs.asked().size(), shown + 1) << c.why;
    EXPECT_EQ(dialogs.asked().back().text, c.message) << c.why;
    EXPECT_EQ(dialogs.asked().back().title, QStringLiteral("MVsetup")) << c.why;
    EXPECT_TRUE(editor->isVisible()) << c.why;
    EXPECT_FALSE(main->isVisible()) << c.why;
    EXPECT_EQ(editor->Edit1->text(), program) << c.why;
    EXPECT_EQ(editor->Edit2->text(), c.name) << c.why;
    EXPECT_EQ(editor->SpinEdit1->Value(), 7) << c.why;
    EXPECT_EQ(Contents(ListPath()), before) << c.why;
    editor->Button4->click();
  }
}

// A name that the file reads as nothing once the reader has trimmed its blanks would name the
// file's nameless part, where the monitor program finds no field.
TEST_F(Editor, ANameOfBlanksOnlyIsNoName) {
  AddField(QStringLiteral("Roh"));
  main->Show();
  const struct {
    const char* why;
    bool edit;
    QString name;
    bool refused;
  } cases[] = {
      {"spaces", false, "   ", true},
      {"a tab", false, "\t", true},
      {"spaces and tabs, editing a field", true, " \t \t ", true},
      {"every blank the reader trims", false, QStringLiteral("\v\f\r\n\x1A "), true},
      {"a letter within spaces is a name", false, "  x  ", false},
  };
  for (const auto& c : cases) {
    if (c.edit)
      OpenEdit(0);
    else
      OpenNew();
    Enter(m_program, c.name);
    const QByteArray before = Contents(ListPath());
    const std::size_t shown = dialogs.asked().size();
    editor->Button3->click();
    if (!c.refused) {
      EXPECT_EQ(dialogs.asked().size(), shown) << c.why;
      EXPECT_FALSE(editor->isVisible()) << c.why;
      // The reader gives the name back without its blanks.
      EXPECT_TRUE(ListedRows().contains(c.name.trimmed())) << c.why;
      continue;
    }
    ASSERT_EQ(dialogs.asked().size(), shown + 1) << c.why;
    EXPECT_EQ(dialogs.asked().back().text, FieldMessages::kNoName) << c.why;
    EXPECT_TRUE(editor->isVisible()) << c.why;
    EXPECT_EQ(editor->Edit2->text(), c.name) << c.why;
    EXPECT_EQ(Contents(ListPath()), before) << c.why;
    editor->Button4->click();
  }
}

// The monitor program starts a relative program from the two programs' folder, so the editor
// checks it there too, not in the folder the settings program was started from; the text is
// stored as typed.
TEST_F(Editor, ARelativeProgramCountsFromTheProgramsFolder) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QFile onlyThere(elsewhere.filePath(QStringLiteral("jen-tady.exe")));
  ASSERT_TRUE(onlyThere.open(QIODevice::WriteOnly));
  struct CurrentFolder {
    QString previous = QDir::currentPath();
    ~CurrentFolder() { QDir::setCurrent(previous); }
  } restore;
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  main->Show();

  OpenNew();
  Enter(QStringLiteral("jen-tady.exe"), QStringLiteral("Tady"));
  editor->Button3->click();
  EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
            std::vector<QString>{FieldMessages::kNoSuchFile});
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(QFile::exists(ListPath()));

  Enter(QStringLiteral("notepad.exe -a"), QStringLiteral("Vedle"));
  editor->Button3->click();
  EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message).size(), 1u);
  ExpectBackInMainWindow();
  EXPECT_EQ(ReadField(List(), 1).program, QStringLiteral("notepad.exe -a"));
}

TEST_F(Editor, EditKeepsThePositionAndRefusesAnotherFieldsName) {
  const struct {
    const char* why;
    int row;
    QString name;
    QString message;  // empty when the field is written
    QStringList listedAfter;
  } cases[] = {
      {"own name kept", 0, "Roh", "", {"Roh", "Kout"}},
      {"only the case changes", 0, "ROH", "", {"ROH", "Kout"}},
      {"a free name", 1, "Střed", "", {"ROH", "Střed"}},
      {"another field's name in other case",
       0,
       "střed",
       FieldMessages::kNameTaken,
       {"ROH", "Střed"}},
  };
  AddField(QStringLiteral("Roh"));
  AddField(QStringLiteral("Kout"));
  main->Show();
  for (const auto& c : cases) {
    OpenEdit(c.row);
    EXPECT_TRUE(editor->Caption().startsWith(QStringLiteral("Úprava pole: "))) << c.why;
    editor->Edit2->setText(c.name);
    editor->SpinEdit3->SetValue(5);
    editor->Button3->click();
    const std::vector<QString> messages = dialogs.Texts(ScriptedDialogs::Kind::Message);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.empty()) << c.why;
      ExpectBackInMainWindow();
      const ActiveField f = ReadField(List(), c.row + 1);
      EXPECT_EQ(f.name, c.name) << c.why;
      EXPECT_EQ(f.program, m_program) << c.why;
      EXPECT_EQ(f.s, 5) << c.why;
    } else {
      ASSERT_FALSE(messages.empty()) << c.why;
      EXPECT_EQ(messages.back(), c.message) << c.why;
      EXPECT_TRUE(editor->isVisible()) << c.why;
      editor->Button4->click();
    }
    EXPECT_EQ(FieldNames(List()), c.listedAfter) << c.why;
  }
}

TEST_F(Editor, WriteFailureKeepsTheEditorOpenAndTheFileAsItWas) {
  AddField(QStringLiteral("Roh"));
  main->Show();
  const QByteArray before = Contents(ListPath());
  // A file without any write permission bit is refused, even to root.
  ASSERT_TRUE(QFile::setPermissions(ListPath(), QFile::ReadOwner | QFile::ReadGroup));
  for (const bool edit : {false, true}) {
    if (edit)
      OpenEdit(0);
    else
      OpenNew();
    Enter(m_program, QStringLiteral("Jiný"));
    editor->Button3->click();

    const std::vector<QString> messages = dialogs.Texts(ScriptedDialogs::Kind::Message);
    ASSERT_FALSE(messages.empty()) << (edit ? "edit" : "new");
    EXPECT_EQ(messages.back(), QStringLiteral("Nelze zapisovat do souboru ") + ListPath() +
                                   QStringLiteral(", aktivní pole nebylo uloženo"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Edit2->text(), QStringLiteral("Jiný"));
    EXPECT_EQ(Contents(ListPath()), before);
    editor->Button4->click();
  }
}

TEST_F(Editor, LeavingWithoutOkWritesNothingAndReturnsToTheMainWindow) {
  const struct {
    const char* why;
    std::function<void(TForm2&)> leave;
  } cases[] = {
      {"Storno", [](TForm2& e) { e.Button4->click(); }},
      {"Esc in the name", [](TForm2& e) { QTest::keyClick(e.Edit2, Qt::Key_Escape); }},
      {"Esc in the program", [](TForm2& e) { QTest::keyClick(e.Edit1, Qt::Key_Escape); }},
      {"Esc in a spin edit",
       [](TForm2& e) { QTest::keyClick(e.SpinEdit3->Editor(), Qt::Key_Escape); }},
      {"Esc on OK", [](TForm2& e) { QTest::keyClick(e.Button3, Qt::Key_Escape); }},
      {"Esc on the dialog itself", [](TForm2& e) { QTest::keyClick(&e, Qt::Key_Escape); }},
      {"the title bar", [](TForm2& e) { e.close(); }},
  };
  AddField(QStringLiteral("Roh"));
  main->Show();
  for (const auto& c : cases) {
    OpenEdit(0);
    Enter(m_program, QStringLiteral("Změněný"));
    // Another program may change the file meanwhile; the main window shows the file as it is.
    AddField(QString::fromUtf8(c.why));
    const QByteArray before = Contents(ListPath());
    c.leave(*editor);
    EXPECT_EQ(Contents(ListPath()), before) << c.why;
    ExpectBackInMainWindow();
    EXPECT_TRUE(ListedRows().contains(QString::fromUtf8(c.why))) << c.why;
  }
  EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(Editor, EscOnAPresetButtonLeavesTheEditorOpen) {
  main->Show();
  OpenNew();
  QTest::keyClick(editor->BitBtn5, Qt::Key_Escape);
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(Editor, EnterPressesOk) {
  OpenNew();
  QTest::keyClick(editor->Edit2, Qt::Key_Return);
  EXPECT_EQ(dialogs.Texts(ScriptedDialogs::Kind::Message),
            std::vector<QString>{FieldMessages::kNoSuchFile});
}

TEST_F(Editor, TabOrder) {
  OpenNew();
  const QStringList expected = {"Edit2",     "Button5",   "Edit1",     "Button1", "SpinEdit1",
                                "SpinEdit2", "SpinEdit3", "SpinEdit4", "Button2", "BitBtn1",
                                "BitBtn2",   "BitBtn3",   "BitBtn4",   "BitBtn5", "BitBtn6",
                                "BitBtn7",   "BitBtn8",   "Button3",   "Button4"};
  QStringList order;
  QWidget* w = editor->Edit2;
  do {
    // A spin edit takes the focus in its text field.
    QWidget* control = dynamic_cast<TSpinEdit*>(w->parentWidget()) ? w->parentWidget() : w;
    if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) order << control->objectName();
    w = w->nextInFocusChain();
  } while (w != editor->Edit2);
  EXPECT_EQ(order, expected);
}

TEST_F(Editor, BrowseTakesTheChosenFileAndDropsTheArguments) {
  OpenNew();
  editor->Edit1->setText(QStringLiteral("old.exe -x"));
  dialogs.AnswerOpenFile(std::nullopt);
  editor->Button1->click();
  EXPECT_EQ(editor->Edit1->text(), QStringLiteral("old.exe -x"));
  EXPECT_EQ(dialogs.lastOpenFile().fileName, QStringLiteral("old.exe -x"));
  // The entries read as the editor names them, while Qt gets patterns it splits and matches.
  EXPECT_EQ(dialogs.lastOpenFile().filter,
            QStringLiteral("Spustitelné (*.exe;*.com;*.bat) (*.exe *.com *.bat);;"
                           "Všechny soubory (*.*) (*)"));
  EXPECT_TRUE(dialogs.lastOpenFile().hideFilterPatterns);
  const std::unique_ptr<QFileDialog> shown = MakeOpenFileDialog(dialogs.lastOpenFile(), nullptr);
  const auto* types = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0), QStringLiteral("Spustitelné (*.exe;*.com;*.bat)"));
  EXPECT_EQ(types->itemText(1), QStringLiteral("Všechny soubory (*.*)"));

  dialogs.AnswerOpenFile(m_program);
  editor->Button1->click();
  EXPECT_EQ(editor->Edit1->text(), QDir::toNativeSeparators(m_program));
}

TEST_F(Editor, ColourDialogStartsFromTheSwatch) {
  OpenNew();
  editor->Panel1->SetColor(0x123456);
  dialogs.AnswerColor(std::nullopt);
  editor->Button5->click();
  EXPECT_EQ(editor->Panel1->Color(), 0x123456);
  dialogs.AnswerColor(0xFF0000);
  editor->Button5->click();
  EXPECT_EQ(editor->Panel1->Color(), 0xFF0000);
  EXPECT_EQ(dialogs.asked().front().text, QStringLiteral("1193046"));  // 0x123456
}

TEST_F(Editor, DrawingHandsOverToTheOverlayAfterPendingEvents) {
  OpenNew();
  struct Seen {
    int cursor;
    bool editorVisible;
    bool mainVisible;
    int overlayMode;
    bool pendingEventRan;
  };
  std::optional<Seen> seen;
  bool pendingEventRan = false;
  m_state.Form3->OnShow = [&] {
    seen = Seen{Screen->Cursor(), editor->isVisible(), main->isVisible(), m_state.overlayMode,
                pendingEventRan};
  };
  QMetaObject::invokeMethod(
      qApp, [&] { pendingEventRan = true; }, Qt::QueuedConnection);
  editor->Button2->click();
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->cursor, crHourGlass);
  EXPECT_FALSE(seen->editorVisible);
  EXPECT_FALSE(seen->mainVisible);
  EXPECT_EQ(seen->overlayMode, 1);
  EXPECT_TRUE(seen->pendingEventRan);
  EXPECT_TRUE(m_state.Form3->isVisible());
}

// Fields as the file may hold them, each beyond what the editor's ranges take on one desktop or
// another: made on another monitor, left of or above the primary, at another scale.
class StoredFields : public Editor {};

TEST_F(StoredFields, OpenAndOkLeaveEveryFieldByteForByte) {
  const struct {
    const char* name;
    FieldRect area;
  } cases[] = {
      {"right of a 1280-wide primary", {1800, 0, 300, 50}},
      {"left of the primary", {-300, 10, 100, 100}},
      {"above the primary", {10, -50, 20, 20}},
      {"larger than any screen", {0, 0, 5000, 4000}},
      {"on the last column, wider than one", {1279, 1023, 40, 30}},
      {"empty, never hit", {100, 100, -5, 0}},
  };
  for (const auto& c : cases) {
    ActiveField field;
    field.name = QString::fromLatin1(c.name);
    field.program = m_program;
    field.x = c.area.x;
    field.y = c.area.y;
    field.s = c.area.s;
    field.v = c.area.v;
    AppendField(List(), field);
  }
  const QByteArray before = Contents(ListPath());
  main->Show();
  for (int row = 0; row < int(std::size(cases)); ++row) {
    OpenEdit(row);
    ASSERT_TRUE(editor->isVisible()) << cases[row].name;
    const FieldRect shown{editor->SpinEdit1->Value(), editor->SpinEdit2->Value(),
                          editor->SpinEdit3->Value(), editor->SpinEdit4->Value()};
    EXPECT_EQ(shown, cases[row].area) << cases[row].name;
    // The focus passing through the four fields is no change of them.
    editor->SpinEdit1->setFocus();
    for (int step = 0; step < 4; ++step) QTest::keyClick(editor->focusWidget(), Qt::Key_Tab);
    editor->Button3->click();
    EXPECT_TRUE(dialogs.Texts(ScriptedDialogs::Kind::Message).empty()) << cases[row].name;
    EXPECT_FALSE(editor->isVisible()) << cases[row].name;
    EXPECT_EQ(Contents(ListPath()), before) << cases[row].name;
  }
}

class EditorOnScreen : public Editor {
 protected:
  void SetUp() override {
    Editor::SetUp();
    // The test is registered once for each screen size it knows.
    for (const PresetScreen& s : kPresetScreens)
      if (s.width == Screen->Width() && s.height == Screen->Height()) screen = &s;
    ASSERT_NE(screen, nullptr) << "no expectations for a screen of " << Screen->Width() << "x"
                               << Screen->Height();
  }

  FieldRect Values() const {
    return {editor->SpinEdit1->Value(), editor->SpinEdit2->Value(), editor->SpinEdit3->Value(),
            editor->SpinEdit4->Value()};
  }
  FieldRect Maxima() const {
    return {editor->SpinEdit1->MaxValue(), editor->SpinEdit2->MaxValue(),
            editor->SpinEdit3->MaxValue(), editor->SpinEdit4->MaxValue()};
  }

  const PresetScreen* screen = nullptr;
};

TEST_F(EditorOnScreen, PresetsCoverTheCornersAndEdges) {
  OpenNew();
  TButton* const buttons[kPresetCount] = {editor->BitBtn1, editor->BitBtn2, editor->BitBtn3,
                                          editor->BitBtn4, editor->BitBtn5, editor->BitBtn6,
                                          editor->BitBtn7, editor->BitBtn8};
  // From the far corner, so that every preset has to lower or raise what the last one left.
  for (int i : {7, 1, 6, 0, 4, 3, 2, 5}) {
    buttons[i]->click();
    EXPECT_EQ(Values(), screen->presets[i]) << "BitBtn" << i + 1;
  }
}

TEST_F(EditorOnScreen, ShowSetsTheRangesFromTheScreenAndLeavesTheValues) {
  const int w = screen->width, h = screen->height;
  // Before its first show the editor takes any value.
  editor->SpinEdit1->SetValue(5000);
  EXPECT_EQ(editor->SpinEdit1->Value(), 5000);

  editor->Show();
  EXPECT_EQ(Maxima(), (FieldRect{w - 1, h - 1, w, h}));
  EXPECT_EQ(editor->SpinEdit1->Value(), 5000);
  EXPECT_EQ(editor->focusWidget(), editor->Edit2);

  // As the overlay brings the editor back: the rectangle written while it is hidden, the ranges
  // set anew at the show.
  editor->Button2->click();
  editor->SpinEdit1->SetValue(w - 1);
  editor->SpinEdit3->SetValue(1);
  editor->SpinEdit2->SetValue(10);
  m_state.Form3->Hide();
  editor->Show();
  EXPECT_EQ(Maxima(), (FieldRect{w - 1, h - 1, w, h}));
  EXPECT_EQ(Values(), (FieldRect{w - 1, 10, 1, 1}));
}

TEST_F(EditorOnScreen, WidthAndHeightFollowTheEdges) {
  const int w = screen->width, h = screen->height;
  OpenNew();
  editor->SpinEdit3->SetValue(w);
  editor->SpinEdit4->SetValue(h);

  editor->SpinEdit1->SetValue(w - 1);
  EXPECT_EQ(editor->SpinEdit3->MaxValue(), 1);
  EXPECT_EQ(editor->SpinEdit3->Value(), 1);

  editor->SpinEdit2->SetValue(100);
  EXPECT_EQ(editor->SpinEdit4->MaxValue(), h - 100);
  EXPECT_EQ(editor->SpinEdit4->Value(), h - 100);

  // A smaller value stays, and typing runs the rule at every keystroke.
  editor->SpinEdit4->SetValue(3);
  editor->SpinEdit2->Editor()->clear();
  QTest::keyClicks(editor->SpinEdit2->Editor(), QString::number(h - 2));
  EXPECT_EQ(editor->SpinEdit4->MaxValue(), 2);
  EXPECT_EQ(editor->SpinEdit4->Value(), 2);
  editor->SpinEdit2->SetValue(0);
  EXPECT_EQ(editor->SpinEdit4->MaxValue(), h);
  EXPECT_EQ(editor->SpinEdit4->Value(), 2);
}

// A desktop with a second screen left of and above a 1280 x 1024 primary.
class EditorOnDesktop : public Editor {
 protected:
  void SetUp() override {
    Editor::SetUp();
    if (QGuiApplication::screens().size() != 2)
      GTEST_SKIP() << "registered for the screens of screen-left-of-primary.json";
  }
};

TEST_F(EditorOnDesktop, RangesReachEveryScreenAndHoldWhatTheUserChanges) {
  OpenNew();
  const auto range = [](const TSpinEdit* spin) {
    return std::pair(spin->MinValue(), spin->MaxValue());
  };
  EXPECT_EQ(range(editor->SpinEdit1), std::pair(-1024, 1279));
  EXPECT_EQ(range(editor->SpinEdit2), std::pair(-100, 1023));
  EXPECT_EQ(range(editor->SpinEdit3), std::pair(1, 2304));
  EXPECT_EQ(range(editor->SpinEdit4), std::pair(1, 1124));

  // The arrows stop at the desktop's edge; a typed value comes into the range as the focus leaves.
  editor->SpinEdit1->SetValue(-1024);
  editor->SpinEdit1->Step(-1);
  EXPECT_EQ(editor->SpinEdit1->Value(), -1024);
  editor->SpinEdit2->setFocus();
  editor->SpinEdit2->Editor()->clear();
  QTest::keyClicks(editor->SpinEdit2->Editor(), QStringLiteral("-5000"));
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(editor->SpinEdit2, &leave);
  EXPECT_EQ(editor->SpinEdit2->Value(), -100);
  // The width reaches from the left edge to the desktop's far side.
  EXPECT_EQ(editor->SpinEdit3->MaxValue(), 1279 + 1024 + 1);
}

TEST_F(EditorOnDesktop, OpensCentredOnTheScreenOfTheMainWindow) {
  QScreen* const second = QGuiApplication::screens().at(1);
  const QRect secondArea = second->geometry();
  main->move(secondArea.topLeft() + QPoint(50, 50));
  main->Show();
  QApplication::setActiveWindow(main);
  OpenNew();
  EXPECT_EQ(editor->screen(), second);
  const QSize outer = editor->size() + TForm::kFixedFrame;
  EXPECT_EQ(editor->pos(),
            secondArea.topLeft() + QPoint((secondArea.width() - outer.width()) / 2,
                                          (secondArea.height() - outer.height()) / 2));

  // Back from the overlay it stays where it was; opened from the primary, it goes there.
  editor->Button2->click();
  m_state.Form3->Close();
  EXPECT_EQ(editor->screen(), second);
  editor->Close();
  main->move(QPoint(100, 100));
  QApplication::setActiveWindow(main);
  OpenNew();
  EXPECT_EQ(editor->screen(), QGuiApplication::primaryScreen());
}

// The presets on an edge the two screens share say in their tooltips that the pointer passes on
// there; the others have nothing to say. Moved to the other screen, the editor tells that
// screen's shared edges.
TEST_F(EditorOnDesktop, PresetsOnASharedEdgeSaySoInTheirTooltips) {
  OpenNew();
  TButton* const buttons[kPresetCount] = {editor->BitBtn1, editor->BitBtn2, editor->BitBtn3,
                                          editor->BitBtn4, editor->BitBtn5, editor->BitBtn6,
                                          editor->BitBtn7, editor->BitBtn8};
  const auto withTooltips = [&] {
    std::vector<int> said;
    for (int i = 0; i < kPresetCount; ++i)
      if (!buttons[i]->toolTip().isEmpty()) said.push_back(i + 1);
    return said;
  };
  EXPECT_EQ(withTooltips(), (std::vector<int>{1, 4})) << "on the primary: its left edge";
  editor->move(QGuiApplication::screens().at(1)->geometry().center());
  EXPECT_EQ(withTooltips(), (std::vector<int>{5, 8})) << "on the second: its right edge";
}

TEST_F(EditorOnDesktop, PresetsAreThoseOfTheScreenTheEditorIsOn) {
  OpenNew();
  const auto values = [this] {
    return FieldRect{editor->SpinEdit1->Value(), editor->SpinEdit2->Value(),
                     editor->SpinEdit3->Value(), editor->SpinEdit4->Value()};
  };
  editor->BitBtn8->click();
  EXPECT_EQ(values(), (FieldRect{1279, 1023, 1, 1})) << "on the primary";
  editor->move(QGuiApplication::screens().at(1)->geometry().center());
  editor->BitBtn8->click();
  EXPECT_EQ(values(), (FieldRect{-1, 667, 1, 1}));
  editor->BitBtn2->click();
  EXPECT_EQ(values(), (FieldRect{-1024, -100, 1024, 1}));
}

}  // namespace
