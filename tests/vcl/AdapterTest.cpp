// The window adapter: windows' show, hide and close, the application object, the handler of
// uncaught errors behind every entry from Qt, the check box, the screen's pointer, Qt's Czech and
// the file dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StyleForTheTest.h"
#include "windows/vcl/Application.h"
#include "windows/vcl/Dialogs.h"
#include "windows/vcl/Form.h"
#include "windows/vcl/Graphics.h"
#include "windows/vcl/Guard.h"
#include "windows/vcl/Spin.h"
#include "windows/vcl/StdCtrls.h"

namespace {

using Kind = ScriptedDialogs::Kind;

class Adapter : public ::testing::Test {
 protected:
  Adapter() { application.SetTitle("MVsetup"); }

  ScriptedDialogs dialogs;
  TApplication application{"/opt/mivok/MVsetup", {"m", "second"}};
};

struct TextCase {
  const char* name;
  QString in;
  QString out;
};

class UncaughtErrorTextRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(UncaughtErrorTextRule, AddsFullStopAfterCharactersSortingAfterIt) {
  EXPECT_EQ(UncaughtErrorText(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UncaughtErrorTextRule,
    ::testing::Values(TextCase{"letter_gets_full_stop", "Unable to write", "Unable to write."},
                      TextCase{"digit_gets_full_stop", "Error 5", "Error 5."},
                      TextCase{"czech_letter_gets_full_stop", "Chyba při zápisu",
                               "Chyba při zápisu."},
                      TextCase{"full_stop_kept_single", "Done.", "Done."},
                      TextCase{"exclamation_sorts_before_full_stop", "Stop!", "Stop!"},
                      TextCase{"closing_parenthesis_sorts_before_full_stop", "(x)", "(x)"},
                      TextCase{"empty_stays_empty", "", ""}),
    [](const auto& info) { return info.param.name; });

class ExtractFilePathRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExtractFilePathRule, KeepsTrailingSeparator) {
  EXPECT_EQ(ExtractFilePath(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtractFilePathRule,
    ::testing::Values(TextCase{"directory_with_separator", "/opt/mivok/MVsetup", "/opt/mivok/"},
                      TextCase{"root_directory", "/MVsetup", "/"},
                      TextCase{"windows_drive", "C:/Mivok/MVsetup.exe", "C:/Mivok/"},
                      TextCase{"bare_name_has_no_directory", "MVsetup", ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(Adapter, ParamStrGivesExecutableThenArgumentsThenEmpty) {
  EXPECT_EQ(application.ParamStr(0), "/opt/mivok/MVsetup");
  EXPECT_EQ(application.ParamStr(1), "m");
  EXPECT_EQ(application.ParamStr(2), "second");
  EXPECT_EQ(application.ParamStr(3), "");
}

TEST_F(Adapter, ShowRunsOnShowBeforeTheWindowIsVisibleAndOnlyWhenHidden) {
  TForm* form = application.CreateForm<TForm>();
  std::vector<bool> visibleDuringOnShow;
  form->OnShow = [&] { visibleDuringOnShow.push_back(form->isVisible()); };

  form->Show();
  form->Show();

  EXPECT_EQ(visibleDuringOnShow, std::vector<bool>{false});
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Adapter, HideRunsOnHideOnlyForAVisibleWindow) {
  TForm* form = application.CreateForm<TForm>();
  int hides = 0;
  form->OnHide = [&] {
    EXPECT_FALSE(form->isVisible());
    ++hides;
  };
  form->Hide();
  EXPECT_EQ(hides, 0);
  form->Show();
  form->Hide();
  EXPECT_EQ(hides, 1);
}

TEST_F(Adapter, CloseAndTheCloseBoxRunOnCloseThenHideWithoutEndingTheProgram) {
  application.CreateForm<TForm>();  // the main window
  TForm* other = application.CreateForm<TForm>();
  std::vector<std::string> events;
  other->OnClose = [&] { events.push_back(other->isVisible() ? "close:shown" : "close:hidden"); };
  other->OnHide = [&] { events.push_back("hide"); };

  other->Show();
  other->Close();
  other->Show();
  other->close();  // the title bar's close box

  EXPECT_EQ(events, (std::vector<std::string>{"close:shown", "hide", "close:shown", "hide"}));
  EXPECT_FALSE(other->isVisible());
  EXPECT_FALSE(application.Terminated());
}

TEST_F(Adapter, ClosingTheFirstWindowEndsTheProgramWhileAnotherIsOpen) {
  TForm* main = application.CreateForm<TForm>();
  TForm* help = application.CreateForm<TForm>();
  EXPECT_EQ(application.MainForm(), main);
  main->Show();
  help->Show();

  main->close();

  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(main->isVisible());
}

TEST_F(Adapter, ExceptionFromOnShowReachesTheCallerAndTheWindowStaysHidden) {
  TForm* form = application.CreateForm<TForm>();
  form->OnShow = [] { throw std::runtime_error("no list"); };
  EXPECT_THROW(form->Show(), std::runtime_error);
  EXPECT_FALSE(form->isVisible());
}

// Going on would leave a running program with no window at all.
TEST_F(Adapter, AMainWindowThatCannotBeShownIsReportedAndTheProgramEnds) {
  TForm* main = application.CreateForm<TForm>();
  main->OnShow = [] { throw std::runtime_error("Unable to read MV.pol"); };
  EXPECT_EQ(application.Run(), 1);
  EXPECT_EQ(dialogs.Texts(Kind::Error),
            std::vector<QString>{QString::fromUtf8(
                "Unable to read MV.pol.\nHlavní okno nelze zobrazit, program bude ukončen.")});
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(main->isVisible());
}

// Each row builds a control or window, makes its handler run `handler`, and triggers it once.
struct EntryCase {
  const char* name;
  std::function<void(TApplication&, std::function<void()> handler)> trigger;
};

class EveryEntryFromQt : public ::testing::TestWithParam<EntryCase> {
 protected:
  ScriptedDialogs dialogs;
  TApplication application{"/opt/mivok/MVsetup", {}};
};

TEST_P(EveryEntryFromQt, HandsTheExceptionToTheErrorBoxAndGoesOn) {
  application.SetTitle("MVsetup");
  int runs = 0;
  const auto handler = [&] {
    ++runs;
    throw std::runtime_error("Unable to write to /x/MV.pol");
  };

  GetParam().trigger(application, handler);
  GetParam().trigger(application, handler);

  EXPECT_EQ(runs, 2);
  ASSERT_EQ(dialogs.asked().size(), 2u);
  EXPECT_EQ(dialogs.asked()[1].kind, Kind::Error);
  EXPECT_EQ(dialogs.asked()[1].title, "MVsetup");
  EXPECT_EQ(dialogs.asked()[1].text, "Unable to write to /x/MV.pol.");
}

// Controls live in one window per test.
TForm& Window(TApplication& app) {
  if (!app.MainForm()) app.CreateForm<TForm>();
  return *app.MainForm();
}

const EntryCase kEntries[] = {
    {"button_click",
     [](TApplication& app, std::function<void()> h) {
       auto* b = Window(app).findChild<TButton*>();
       if (!b) b = new TButton("&OK", &Window(app));
       b->OnClick = h;
       b->click();
     }},
    {"menu_item_through_guard",
     [](TApplication& app, std::function<void()> h) {
       QAction item("&Konec");
       QObject::connect(&item, &QAction::triggered, &Window(app), Guard(h));
       item.trigger();
     }},
    {"check_box_click",
     [](TApplication& app, std::function<void()> h) {
       auto* c = Window(app).findChild<TCheckBox*>();
       if (!c) c = new TCheckBox("x", &Window(app));
       c->OnClick = h;
       c->click();
     }},
    {"close_box",
     [](TApplication& app, std::function<void()> h) {
       Window(app).OnClose = h;
       Window(app).close();
     }},
    {"key_typed_in_window",
     [](TApplication& app, std::function<void()> h) {
       Window(app).OnKeyPress = [h](QChar) { h(); };
       QTest::keyClick(&Window(app), Qt::Key_Escape);
     }},
    {"list_key_down",
     [](TApplication& app, std::function<void()> h) {
       auto* l = Window(app).findChild<TListBox*>();
       if (!l) l = new TListBox(&Window(app), 13);
       l->OnKeyDown = [h](QKeyEvent&) { h(); };
       QTest::keyClick(l, Qt::Key_Delete);
     }},
    {"spin_edit_typing",
     [](TApplication& app, std::function<void()> h) {
       auto* s = Window(app).findChild<TSpinEdit*>();
       if (!s) s = new TSpinEdit(&Window(app));
       s->OnChange = h;
       QTest::keyClick(s->Editor(), Qt::Key_1);
     }},
    {"spin_edit_arrow",
     [](TApplication& app, std::function<void()> h) {
       auto* s = Window(app).findChild<TSpinEdit*>();
       if (!s) s = new TSpinEdit(&Window(app));
       s->OnChange = h;
       s->findChild<QAbstractButton*>("Up")->click();
     }},
    {"window_resize",
     [](TApplication& app, std::function<void()> h) {
       Window(app).OnResize = h;
       QResizeEvent resize(QSize(300, 200), QSize(200, 100));
       QApplication::sendEvent(&Window(app), &resize);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, EveryEntryFromQt, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return info.param.name; });

TEST_F(Adapter, ExceptionOfNoStandardTypeStillShowsTheErrorBox) {
  Guarded([] { throw 42; });
  ASSERT_EQ(dialogs.Texts(Kind::Error).size(), 1u);
  EXPECT_FALSE(dialogs.Texts(Kind::Error)[0].isEmpty());
}

struct CheckCase {
  const char* name;
  bool before;
  bool set;
  int clicks;
};

class CheckBoxSetter : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckBoxSetter, RunsOnClickOnlyWhenTheStateChanges) {
  TCheckBox box("x", nullptr);
  box.setChecked(GetParam().before);
  int clicks = 0;
  box.OnClick = [&] {
    EXPECT_EQ(box.Checked(), GetParam().set);
    ++clicks;
  };
  box.SetChecked(GetParam().set);
  EXPECT_EQ(box.Checked(), GetParam().set);
  EXPECT_EQ(clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(Table, CheckBoxSetter,
                         ::testing::Values(CheckCase{"tick_runs_click", false, true, 1},
                                           CheckCase{"untick_runs_click", true, false, 1},
                                           CheckCase{"ticked_again_runs_nothing", true, true, 0},
                                           CheckCase{"unticked_again_runs_nothing", false, false,
                                                     0}),
                         [](const auto& info) { return info.param.name; });

// Each row names the control that has the focus when Enter is pressed, and which button it
// presses.
struct EnterCase {
  const char* name;
  const char* focus;
  int okClicks;
  int cancelClicks;
};

class EnterKey : public Adapter, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, PressesTheDefaultButtonUnlessAnotherButtonHasTheFocus) {
  TForm* form = application.CreateForm<TForm>();
  (new QLineEdit(form))->setObjectName("edit");
  (new TCheckBox("x", form))->setObjectName("check");
  auto* ok = new TButton("&OK", form);
  auto* cancel = new TButton("&Storno", form);
  cancel->setObjectName("cancel");
  form->SetDefaultButton(ok);
  int okClicks = 0;
  int cancelClicks = 0;
  ok->OnClick = [&] { ++okClicks; };
  cancel->OnClick = [&] { ++cancelClicks; };

  auto* focus = form->findChild<QWidget*>(GetParam().focus);
  focus->setFocus();
  QTest::keyClick(focus, Qt::Key_Return);

  EXPECT_EQ(okClicks, GetParam().okClicks);
  EXPECT_EQ(cancelClicks, GetParam().cancelClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnterKey,
    ::testing::Values(EnterCase{"edit_leaves_it_to_the_default", "edit", 1, 0},
                      EnterCase{"check_box_leaves_it_to_the_default", "check", 1, 0},
                      EnterCase{"other_button_presses_itself", "cancel", 0, 1}),
    [](const auto& info) { return info.param.name; });

// A button's Alt letter presses it at once, as a click does, before any other event is handled,
// and leaves the focus where it was, also when two buttons share the letter. "&Celkový náhled" is
// the main window's, whose overlay must follow the key as fast as it follows a click.
struct AltLetterCase {
  const char* name;
  const char* otherCaption;
};

class AltLetter : public Adapter, public ::testing::WithParamInterface<AltLetterCase> {};

TEST_P(AltLetter, PressesTheButtonAtOnceAndLeavesTheFocus) {
  TForm* form = application.CreateForm<TForm>();
  auto* edit = new QLineEdit(form);
  auto* preview = new TButton("&Celkový náhled", form);
  auto* other = new TButton(GetParam().otherCaption, form);
  int clicks = 0;
  preview->OnClick = [&] { ++clicks; };
  other->OnClick = [&] { ++clicks; };
  form->Show();
  QApplication::setActiveWindow(form);
  edit->setFocus();

  QTest::keyClick(form, Qt::Key_C, Qt::AltModifier);

  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(preview->isDown());
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

INSTANTIATE_TEST_SUITE_P(Table, AltLetter,
                         ::testing::Values(AltLetterCase{"letter_of_one_button", "&OK"},
                                           AltLetterCase{"letter_two_buttons_share", "&Cesta"}),
                         [](const auto& info) { return info.param.name; });

// With no row selected, the navigation keys of a Windows list box start from its first row. The
// list is the main window's: 89 pixels high with rows of 13, so a page holds six rows in full.
struct ListKeyCase {
  const char* name;
  Qt::Key key;
  int rows;
  int selected;
};

class ListKeyWithNothingSelected : public Adapter,
                                   public ::testing::WithParamInterface<ListKeyCase> {};

TEST_P(ListKeyWithNothingSelected, SelectsAsFromTheFirstRow) {
  const ListKeyCase& c = GetParam();
  // Qt's cursor sits on the first row once the list had the focus, and nowhere after a reload.
  for (const bool cursorOnFirstRow : {true, false}) {
    TForm form;
    TListBox list(&form, 13);
    list.setGeometry(8, 8, 153, 89);
    for (int i = 0; i < c.rows; ++i) list.Add(QString::number(i));
    form.show();
    if (cursorOnFirstRow)
      list.selectionModel()->setCurrentIndex(list.model()->index(0, 0),
                                             QItemSelectionModel::NoUpdate);
    int clicks = 0;
    list.OnClick = [&] { ++clicks; };
    QTest::keyClick(&list, c.key);
    EXPECT_EQ(list.ItemIndex(), c.selected) << "cursor on first row: " << cursorOnFirstRow;
    EXPECT_EQ(clicks, 1) << "a selection by keyboard is the user's";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ListKeyWithNothingSelected,
                         ::testing::Values(ListKeyCase{"home", Qt::Key_Home, 10, 0},
                                           ListKeyCase{"page_up", Qt::Key_PageUp, 10, 0},
                                           ListKeyCase{"end", Qt::Key_End, 10, 9},
                                           ListKeyCase{"page_down", Qt::Key_PageDown, 10, 5},
                                           ListKeyCase{"page_down_short_list", Qt::Key_PageDown, 3,
                                                       2},
                                           ListKeyCase{"end_one_row", Qt::Key_End, 1, 0},
                                           ListKeyCase{"down", Qt::Key_Down, 10, 0},
                                           ListKeyCase{"up", Qt::Key_Up, 10, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Adapter, ScreenCursorOverridesEveryControlUntilDefault) {
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->SetCursor(crCross);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(Adapter, QtsOwnButtonsSpeakCzech) {
  QMessageBox box(QMessageBox::Question, "MV", "?", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Ano");
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Ne");
}

TEST(CzechLocale, HoldsWhileTheApplicationLivesAndIsGivenBackAfterwards) {
  const QLocale before = QLocale();
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QLocale::setDefault(english);
  {
    TApplication application{"/opt/mivok/MVsetup", {}};
    EXPECT_EQ(QLocale().name(), "cs_CZ");
    // Decimal comma and a non-breaking space between thousands.
    EXPECT_EQ(QLocale().toString(12345.5, 'f', 1), QString::fromUtf8("12\u00A0345,5"));
    EXPECT_EQ(QLocale().formattedDataSize(5000), "4,88 KiB");
  }
  EXPECT_EQ(QLocale(), english);
  QLocale::setDefault(before);
}

// The words Qt's file list asks for under a context its Czech translation lacks; everything else
// still comes from that translation.
TEST_F(Adapter, QtsFileTypesSpeakCzech) {
  const struct {
    const char* english;
    const char* czech;
  } words[] = {
      {"Folder", "Složka"},
      {"Drive", "Disková jednotka"},
      {"Shortcut", "Odkaz"},
      {"Unknown", "Neznámý"},
  };
  for (const auto& word : words)
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", word.english).toStdString(),
              word.czech);
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Anything else").toStdString(),
            "Anything else");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Hledat v:");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("link")));
  QFileIconProvider icons;
  EXPECT_EQ(icons.type(QFileInfo(dir.filePath("sub"))).toStdString(), "Složka");
  EXPECT_EQ(icons.type(QFileInfo(dir.filePath("link"))).toStdString(), "Odkaz");
  EXPECT_EQ(icons.type(QFileInfo("/")).toStdString(), "Disková jednotka");
}

TEST(QtFilterFromVcl, GivesQtPatternsAfterEachDescriptionAsWritten) {
  const struct {
    const char* why;
    QString vcl;
    QString qt;
  } cases[] = {
      {"the editor's programs and every file",
       "Spustitelné (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Všechny soubory (*.*)|*.*",
       "Spustitelné (*.exe;*.com;*.bat) (*.exe *.com *.bat);;Všechny soubory (*.*) (*)"},
      {"one entry", "Spustitelné soubory (*.exe)|*.exe", "Spustitelné soubory (*.exe) (*.exe)"},
      {"blanks and empty patterns dropped", "Texty|*.txt; ;*.log;", "Texty (*.txt *.log)"},
      {"a description without patterns is left out", "A|*.a|B", "A (*.a)"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QtFilterFromVcl(c.vcl).toStdString(), c.qt.toStdString()) << c.why;
}

// Qt's own file dialog as the service builds it, shown without its modal loop over a folder of
// programs: the entries read as given, each filters by its patterns, and the list's sizes, dates
// and types are Czech whatever the system's locale.
class FileDialog : public Adapter {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub"));
    for (const char* name : {"a.exe", "B.COM", "c.bat", "notes.txt", "noext"}) {
      QFile file(m_dir.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(QByteArray(5000, 'x')), 5000);
    }
    DialogService::OpenFileRequest request;
    request.UseVclFilter(
        "Spustitelné (*.exe;*.com;*.bat)|*.exe;*.com;*.bat|Všechny soubory (*.*)|*.*");
    request.fileName = m_dir.filePath("a.exe");
    m_dialog = MakeOpenFileDialog(request, nullptr);
    m_dialog->setViewMode(QFileDialog::Detail);
    m_dialog->show();
    m_view = m_dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(m_view, nullptr);
  }

  // The rows the list shows, each as its cells joined by " | ", once the folder has been read.
  std::vector<std::string> Rows(int expectedCount) {
    QAbstractItemModel& model = *m_view->model();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return model.rowCount(m_view->rootIndex()) == expectedCount; }, 10000))
        << "the list never showed " << expectedCount << " rows";
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(m_view->rootIndex()); ++r) {
      QStringList cells;
      for (int c = 0; c < model.columnCount(m_view->rootIndex()); ++c)
        cells << model.index(r, c, m_view->rootIndex()).data().toString();
      rows.push_back(cells.join(" | ").toStdString());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  std::vector<std::string> Names(int expectedCount) {
    std::vector<std::string> names;
    for (const std::string& row : Rows(expectedCount))
      names.push_back(row.substr(0, row.find(" | ")));
    return names;
  }

  QTemporaryDir m_dir;
  std::unique_ptr<QFileDialog> m_dialog;
  QTreeView* m_view = nullptr;
};

TEST_F(FileDialog, EntriesReadAsGivenAndFilterByTheirPatterns) {
  const auto* types = m_dialog->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0).toStdString(), "Spustitelné (*.exe;*.com;*.bat)");
  EXPECT_EQ(types->itemText(1).toStdString(), "Všechny soubory (*.*)");
  // Folders stay, to be opened; the suffixes match in any letter case.
  EXPECT_EQ(Names(4), (std::vector<std::string>{"B.COM", "a.exe", "c.bat", "sub"}));
  m_dialog->selectNameFilter(m_dialog->nameFilters().at(1));
  // Every file, also one without a dot in its name, as "*.*" means on Windows.
  EXPECT_EQ(Names(6),
            (std::vector<std::string>{"B.COM", "a.exe", "c.bat", "noext", "notes.txt", "sub"}));
}

TEST_F(FileDialog, ListShowsSizesDatesAndTypesInCzech) {
  const QLocale czech(QLocale::Czech, QLocale::Czechia);
  // What the list shows for an entry: its name, the size and type given, and its date as Czech
  // writes it.
  const auto row = [&](const QString& name, const QString& size, const QString& type) {
    const QString date =
        czech.toString(QFileInfo(m_dir.filePath(name)).lastModified(), QLocale::ShortFormat);
    return QStringList{name, size, type, date}.join(" | ").toStdString();
  };
  // A file's type is its kind as the system's file types describe it.
  const auto typeOf = [&](const QString& name) {
    return QFileIconProvider().type(QFileInfo(m_dir.filePath(name)));
  };
  EXPECT_EQ(Rows(4), (std::vector<std::string>{
                         row("B.COM", "4,88 KiB", typeOf("B.COM")),
                         row("a.exe", "4,88 KiB", typeOf("a.exe")),
                         row("c.bat", "4,88 KiB", typeOf("c.bat")),
                         row("sub", "", "Složka"),  // a folder has no size
                     }));
}

// The Czech plural of "bajt": one, two to four, and every other count.
TEST(FileSizeText, CountsBytesWithTheCzechPluralAndLargerSizesInUnits) {
  const QLocale before = QLocale();
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0 bajtů"},     {1, "1 bajt"},      {2, "2 bajty"},     {4, "4 bajty"},
      {5, "5 bajtů"},     {22, "22 bajtů"},   {113, "113 bajtů"}, {1023, "1\u00A0023 bajtů"},
      {1024, "1,00 KiB"}, {5000, "4,88 KiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.bytes).toStdString(), c.text) << c.bytes;
  QLocale::setDefault(before);
}

// The size and type columns are wide enough for their Czech texts, whatever widths Qt gives them:
// its own, made for English, or those it keeps from an earlier dialog, either of which cut them
// ("34,…KiB", "spu…bor").
TEST_F(FileDialog, SizeAndTypeColumnsShowTheirTextsWhole) {
  for (int column : {1, 2}) m_view->header()->resizeSection(column, 20);
  const QString small = m_dir.filePath("d.exe");
  QFile file(small);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(QByteArray(113, 'x')), 113);
  file.close();
  Rows(5);
  QCoreApplication::processEvents();
  const QAbstractItemModel& model = *m_view->model();
  const QFontMetrics metrics(m_view->font());
  // The style's margins on either side of a cell's text.
  const int margins = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  bool sawBytes = false;
  for (int column : {1, 2}) {
    for (int r = 0; r < model.rowCount(m_view->rootIndex()); ++r) {
      const QString text = model.index(r, column, m_view->rootIndex()).data().toString();
      sawBytes = sawBytes || text == QString::fromUtf8("113 bajtů");
      EXPECT_GE(m_view->header()->sectionSize(column), metrics.horizontalAdvance(text) + margins)
          << text.toStdString();
    }
  }
  EXPECT_TRUE(sawBytes);
}

// The real boxes, built as the service builds them and shown without their modal loop: each is
// wide enough for its whole title in the title bar's bold font beside the bar's icon and buttons
// (taken as 100 pixels here), however short its text.
struct BoxCase {
  const char* name;
  QMessageBox::Icon icon;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
};

class MessageBoxWidth : public Adapter, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxWidth, HoldsItsTitle) {
  const BoxCase& c = GetParam();
  const std::unique_ptr<QMessageBox> box =
      MakeMessageBox(c.icon, c.title, c.text, c.buttons, nullptr);
  box->show();
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(c.title) + 100);
  EXPECT_EQ(box->text(), c.text);
  EXPECT_EQ(box->windowTitle(), c.title);
  EXPECT_EQ(box->standardButtons(), c.buttons);
  // The text still has the room it had: nothing is cut or wrapped for the title's sake.
  QMessageBox plain(c.icon, c.title, c.text, c.buttons);
  plain.show();
  EXPECT_GE(box->width(), plain.width());
  EXPECT_LE(box->height(), plain.height());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxWidth,
    ::testing::Values(BoxCase{"message", QMessageBox::NoIcon, "MVsetup", "Chyba", QMessageBox::Ok},
                      BoxCase{"question", QMessageBox::Question, "Dotaz", "Smazat?",
                              QMessageBox::Yes | QMessageBox::No},
                      BoxCase{"error", QMessageBox::Critical, "MVsetup", "x", QMessageBox::Ok},
                      BoxCase{"long_text", QMessageBox::NoIcon, "MVsetup",
                              "Nyní bude spuštěn program pro nastavení Mivok, v něm si nastavte "
                              "aktivní pole a další parametry a potom zkuste spustit program "
                              "Mivok znovu.",
                              QMessageBox::Ok}),
    [](const auto& info) { return info.param.name; });

// A text's line break, as Windows' own boxes take it (a carriage return alone, as the program's
// texts have it, or with a line feed), shows as two lines in every style Qt has on Windows; the
// "Windows" style once showed a lone carriage return as one paragraph.
struct LineBreakCase {
  const char* name;
  const char* style;
  QString lineBreak;
};

class MessageBoxLines : public Adapter, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(MessageBoxLines, ABreakStartsASecondLine) {
  const LineBreakCase& c = GetParam();
  QStyle* const style = QStyleFactory::create(QString::fromLatin1(c.style));
  ASSERT_NE(style, nullptr) << c.style;
  const StyleForTheTest styleForTheTest(style);
  const QString first = QStringLiteral("Nebyl nalezen program Mivok.");
  const QString second = QStringLiteral("Chcete jej nyní najít sami?");
  std::unique_ptr<QMessageBox> box = MakeMessageBox(
      QMessageBox::Question, "Dotaz", first + c.lineBreak + second, QMessageBox::Yes, nullptr);
  box->show();
  const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(label, nullptr);
  const QFontMetrics metrics(label->font());
  // Two lines, each no wider than its own words: the break is where the text has it.
  EXPECT_GE(label->height(), 2 * metrics.lineSpacing()) << label->text().toStdString();
  EXPECT_LT(label->width(), metrics.horizontalAdvance(first + u' ' + second))
      << label->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxLines,
    ::testing::Values(LineBreakCase{"Fusion_carriage_return", "Fusion", "\r"},
                      LineBreakCase{"Windows_carriage_return", "Windows", "\r"},
                      LineBreakCase{"Windows_carriage_return_line_feed", "Windows", "\r\n"},
                      LineBreakCase{"Windows_line_feed", "Windows", "\n"}),
    [](const auto& info) { return info.param.name; });

TEST(Colors, StoredFormHasRedInTheLowByte) {
  EXPECT_EQ(ColorToQColor(255), QColor(255, 0, 0));
  EXPECT_EQ(ColorToQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(QColorToColor(QColor(0x10, 0x20, 0x30)), 0x302010);
}

}  // namespace
