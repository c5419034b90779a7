// The help and about windows as the program makes them: the help text against the captions of the
// live windows, the help window's layout as it is resized, closing and showing again, the link
// labels, and the about window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>

#include "app/StartUp.h"
#include "app/Unit1.h"
#include "keys/Shortcut.h"
#include "store/ProgramFiles.h"
#include "store/Registry.h"
#include "tests/support/AutostartFolders.h"
#include "tests/windows/HelpLayoutTesting.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/vcl/Application.h"
#include "windows/vcl/Dialogs.h"
#include "windows/vcl/Spin.h"

namespace {

// A caption as the window shows it: "&&" stands for "&", a single "&" marks the access key.
QString Shown(QString caption) {
  caption.replace("&&", QChar(0));
  caption.remove('&');
  return caption.replace(QChar(0), '&');
}

// Every text that a window shows as a caption: window titles, buttons, check boxes, labels,
// group boxes, menus and menu items; and what a hot-key field without a key shows.
QSet<QString> Captions(const std::vector<QWidget*>& windows) {
  QSet<QString> captions{ShortcutText(0)};
  for (QWidget* window : windows) {
    captions << window->windowTitle();
    for (auto* w : window->findChildren<QAbstractButton*>()) captions << Shown(w->text());
    for (auto* w : window->findChildren<QLabel*>()) captions << Shown(w->text());
    for (auto* w : window->findChildren<QGroupBox*>()) captions << Shown(w->title());
    for (auto* w : window->findChildren<QMenu*>()) captions << Shown(w->title());
    // A menu item's text ends in its shortcut after a tab.
    for (auto* w : window->findChildren<QAction*>())
      captions << Shown(w->text().section(u'\t', 0, 0));
  }
  captions.remove(QString());
  return captions;
}

// The quoted words of the help text that are no caption of the windows. A label's caption may be
// quoted without its colon ("Název:" as „Název“); the monitor program is quoted by its name, and
// the word the field list file keeps its list under, which no field may be named, as a word.
QStringList QuotesWithoutCaption(const QString& helpText, const std::vector<QWidget*>& windows) {
  const QSet<QString> captions = Captions(windows);
  QStringList missing;
  static const QRegularExpression quote(QStringLiteral("„([^“]*)“"));
  for (const auto& match : quote.globalMatch(helpText)) {
    const QString quoted = match.captured(1);
    if (quoted == "Mivok" || quoted == "pole" || captions.contains(quoted) ||
        captions.contains(quoted + ':')) {
      continue;
    }
    missing << quoted;
  }
  return missing;
}

// The caption a control shows, without the "&" of its accelerator.
QString CaptionOf(const QWidget* control) {
  QString caption;
  if (const auto* label = qobject_cast<const QLabel*>(control))
    caption = label->text();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    caption = button->text();
  else if (const auto* group = qobject_cast<const QGroupBox*>(control))
    caption = group->title();
  else if (const auto* menu = qobject_cast<const QMenu*>(control))
    caption = menu->title();
  return caption.remove('&');
}

// The width a control's caption takes in the control's font, with what the style puts beside it;
// 0 for a control without a caption.
int WidthCaptionNeeds(const QWidget* control) {
  const QString caption = CaptionOf(control);
  if (caption.isEmpty()) return 0;
  const QFontMetrics metrics(control->font());
  int widest = 0;
  for (const QString& line : caption.split('\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  const QStyle* style = control->style();
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
    const bool check = qobject_cast<const QCheckBox*>(control) != nullptr;
    return style->pixelMetric(
               check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr,
               control) +
           style->pixelMetric(
               check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
               nullptr, control) +
           widest;
  }
  if (qobject_cast<const QAbstractButton*>(control)) return widest + 8;  // a 4-pixel gap each side
  if (qobject_cast<const QGroupBox*>(control)) return widest + 16;       // the frame's indents
  if (const auto* label = qobject_cast<const QLabel*>(control))
    return widest + 2 * (label->margin() + label->frameWidth());
  return 0;
}

class HelpAboutTest : public ::testing::Test {
 protected:
  HelpAboutTest() {
    m_app = std::make_unique<TApplication>(m_dir.path() + "/MVsetup", QStringList{});
    CreateForms(*m_app, m_state);
  }

  TForm1& Main() { return static_cast<TForm1&>(*m_state.Form1); }
  TForm5& Help() { return *m_state.Form5; }
  TForm6& About() { return *m_state.Form6; }
  std::vector<QWidget*> Windows() {
    return {&Main(), &*m_state.Form2, &*m_state.Form3, &*m_state.Form4, &Help(), &About()};
  }

  HelpLayout Layout() {
    return {Help().Memo1->geometry(), Help().Label1->geometry(), Help().LinkLabel1->geometry(),
            Help().LinkLabel2->geometry(), Help().Button1->geometry()};
  }
  void ResizeHelp(QSize outer) {
    Help().resize(outer - TForm5::kFrame);
    QCoreApplication::processEvents();
  }

  QTemporaryDir m_dir;
  // The general settings dialog opens the autostart folder; keep it in the test's.
  AutostartFolders m_folders{m_dir.path()};
  ProgramState m_state;  // outlives the windows
  std::unique_ptr<TApplication> m_app;
};

// Every caption shows whole in the font the program uses: a label's text, a button's, a check box's
// beside its indicator, a group box's title. Its control must also stay within its parent and
// keep clear of its siblings.
TEST_F(HelpAboutTest, EveryCaptionFitsItsControl) {
  for (QWidget* window : Windows()) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
      const QString name =
          window->objectName() + '.' + control->objectName() + " \"" + CaptionOf(control) + '"';
      const int needed = WidthCaptionNeeds(control);
      EXPECT_LE(needed, control->width()) << name.toStdString();
      if (needed == 0) continue;
      QWidget* parent = control->parentWidget();
      EXPECT_TRUE(parent->rect().contains(control->geometry())) << name.toStdString();
      // Within a group box, clear of its title and the line of its frame.
      if (qobject_cast<QGroupBox*>(parent)) {
        EXPECT_TRUE(parent->contentsRect().contains(control->geometry())) << name.toStdString();
      }
      for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == control || !sibling->isVisibleTo(parent)) continue;
        EXPECT_FALSE(sibling->geometry().intersects(control->geometry()))
            << name.toStdString() << " overlaps " << sibling->objectName().toStdString();
      }
    }
  }
}

// Every window's title shows whole in its title bar, the editor's with a long field name too.
TEST_F(HelpAboutTest, EveryTitleShowsWhole) {
  m_state.Form2->SetCaption(QStringLiteral("Úprava pole: Kalkulačka – žluťoučký kůň úpěl ódy"));
  for (QWidget* window : Windows()) {
    if (window == m_state.Form3.Made()) continue;  // no title bar
    static_cast<TForm*>(window)->Show();
    const bool fixed = window->minimumSize() == window->maximumSize();
    const int outer =
        window->width() + (fixed ? TForm::kFixedFrame : TForm::kSizeableFrame).width();
    EXPECT_LE(TitleBarWidth(window->windowTitle()), outer) << window->windowTitle().toStdString();
  }
  // A short name leaves the editor at its designed width.
  m_state.Form2->Hide();
  m_state.Form2->SetCaption(QStringLiteral("Úprava pole: Pole"));
  m_state.Form2->Show();
  EXPECT_EQ(m_state.Form2->width(), 233);
}

// What a screen reader says for each control, through Qt's accessibility interface: a captioned
// control its caption without "&"; a field the text of the label that names it, and a number its
// unit; a control with neither a name that says what it does. A spin edit's typing field and
// arrows are parts of the one spin button, not controls of their own.
TEST_F(HelpAboutTest, EveryControlHasAnAccessibleName) {
  const auto nameOf = [](QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
  };
  const std::map<QString, QString> chosen{
      {"Form1.ListBox1", "Aktivní pole"},
      {"Form1.MainMenu1", "Nabídka"},
      {"Form2.Edit2", "Název"},
      {"Form2.Edit1", "Program"},
      {"Form2.Panel1", "Zvolená barva: červená 255, zelená 0, modrá 0"},
      {"Form2.SpinEdit1", "x, levý okraj (v pixelech)"},
      {"Form2.SpinEdit2", "y, horní okraj (v pixelech)"},
      {"Form2.SpinEdit3", "šířka (v pixelech)"},
      {"Form2.SpinEdit4", "výška (v pixelech)"},
      {"Form2.BitBtn1", "Levý horní roh"},
      {"Form2.BitBtn2", "Horní okraj"},
      {"Form2.BitBtn3", "Pravý horní roh"},
      {"Form2.BitBtn4", "Levý okraj"},
      {"Form2.BitBtn5", "Pravý okraj"},
      {"Form2.BitBtn6", "Levý dolní roh"},
      {"Form2.BitBtn7", "Dolní okraj"},
      {"Form2.BitBtn8", "Pravý dolní roh"},
      {"Form3.Image1", "Snímek obrazovky s aktivními poli"},
      {"Form3.Label1", "Poloha ukazatele"},
      {"Form4.SpinEdit1", "Kontrolovat každých (ms)"},
      {"Form4.CheckBox2", "Spustit po setrvání ukazatele myši"},
      {"Form4.SpinEdit2", "Doba setrvání ukazatele myši (ms)"},
      {"Form4.HotKey1", "Klávesová zkratka pro spuštění"},
      {"Form4.HotKey2", "Pozastavit"},
      {"Form4.HotKey3", "Znovu spustit"},
      {"Form4.HotKey4", "Ukončit"},
      {"Form5.Memo1", "Text nápovědy"},
      {"Form6.Image2", "Logo programu Mivok"},
      {"Form6.Panel1", "Informace o programu"},
      {"Form6.Memo1", "Informace o programu"},
  };
  for (QWidget* window : Windows()) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
      const QString key = window->objectName() + '.' + control->objectName();
      if (control->parentWidget() && dynamic_cast<TSpinEdit*>(control->parentWidget())) continue;
      const auto named = chosen.find(key);
      const QString expected = named != chosen.end() ? named->second : CaptionOf(control);
      EXPECT_FALSE(expected.isEmpty()) << key.toStdString() << " has neither caption nor name";
      EXPECT_EQ(nameOf(control), expected) << key.toStdString();
    }
  }
}

}  // namespace

TEST_F(HelpAboutTest, HelpTextQuotesOnlyCaptionsOfTheWindows) {
  const QString text = Help().Memo1->toPlainText();
  ASSERT_TRUE(text.contains(QStringLiteral("„Celkový náhled“")));
  EXPECT_EQ(QuotesWithoutCaption(text, Windows()).join(" | ").toStdString(), "");
}

TEST_F(HelpAboutTest, ARenamedCaptionIsFoundMissingFromTheHelpText) {
  Main().Button6->setText(QStringLiteral("&Náhled"));
  Main().Celkovnhled1->setText(QStringLiteral("&Náhled"));
  EXPECT_EQ(QuotesWithoutCaption(Help().Memo1->toPlainText(), Windows()).join(" | ").toStdString(),
            "Celkový náhled");
}

TEST_F(HelpAboutTest, HelpTextLayout) {
  const QStringList lines = Help().Memo1->toPlainText().split('\n');
  EXPECT_FALSE(lines.last().isEmpty()) << "the text ends in an empty line";

  // Ten sections between blank lines, in their order.
  QList<QStringList> sections{{}};
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      sections.append(QStringList{});
    } else {
      sections.last() << line;
    }
  }
  ASSERT_EQ(sections.size(), 10);
  EXPECT_EQ(sections[2].first(), "Vysvětlení částí programu:");
  EXPECT_EQ(sections[6].first(),
            "Dialog pro vytvoření nového nebo úpravu již existujícího aktivního pole:");
  EXPECT_EQ(sections[7].first(), "Více monitorů a zvětšené zobrazení:");
  EXPECT_EQ(sections[8].first(), "Okno s obecným nastavením:");
  EXPECT_EQ(sections[9].first(), "Vlastní program „Mivok“:");
  // The pair's programs by the names their files have here.
  EXPECT_TRUE(lines.contains(QStringLiteral("- ") + MonitorProgramFileName() +
                             QStringLiteral(" – vlastní program, který sleduje polohu ukazatele "
                                            "myši a spouští určené programy; v této nápovědě se "
                                            "mu říká program „Mivok“, zkráceně MV.")));
  EXPECT_FALSE(Help().Memo1->toPlainText().contains(QStringLiteral("%MV")));
}

// At the window's designed size every line fits the text's width, so nothing scrolls across; an
// entry's later lines stand exactly under its explanation, however wide its head is in the
// window's proportional font.
TEST_F(HelpAboutTest, HelpLinesFitTheWindowAndEntriesHangUnderTheirExplanation) {
  TForm5& help = Help();
  help.Show();
  QCoreApplication::processEvents();
  QTextDocument& document = *help.Memo1->document();
  const qreal room = help.Memo1->viewport()->width();
  EXPECT_EQ(help.Memo1->horizontalScrollBar()->maximum(), 0);
  int hanging = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextLayout& layout = *block.layout();
    const QString text = block.text();
    SCOPED_TRACE(text.left(40).toStdString());
    for (int i = 0; i < layout.lineCount(); ++i)
      EXPECT_LE(layout.lineAt(i).naturalTextWidth() + layout.lineAt(i).x(), room);
    const qsizetype dash = text.startsWith("- ") ? text.indexOf(QStringLiteral(" – ")) : -1;
    if (dash < 0 || layout.lineCount() < 2) continue;
    ++hanging;
    const QTextLine first = layout.lineAt(0);
    const qreal explanation = first.cursorToX(int(dash + 3));
    for (int i = 1; i < layout.lineCount(); ++i)
      EXPECT_NEAR(layout.lineAt(i).x(), explanation, 1.0) << "line " << i;
  }
  EXPECT_GT(hanging, 10) << "too few entries wrapped to show their indent";
}

// Clicking is "klepnout" wherever the help speaks of it, as in Czech Windows, never "kliknout".
TEST_F(HelpAboutTest, HelpTextClicksWithOneVerb) {
  const QString text = Help().Memo1->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("klepn")));
  EXPECT_FALSE(text.contains(QStringLiteral("klik"), Qt::CaseInsensitive));
}

TEST_F(HelpAboutTest, HelpWindowLayoutFollowsItsSize) {
  const HelpLayout grown{{0, 0, 446, 349},
                         {8, 353, 206, 13},
                         {8, 369, 101, 13},
                         {8, 385, 156, 13},
                         {357, 372, 91, 25}};
  const HelpLayout smallest{
      {0, 0, 257, 49}, {8, 53, 206, 13}, {8, 69, 101, 13}, {8, 85, 156, 13}, {168, 72, 91, 25}};
  enum class Act { Show, Resize, Maximize, Restore };
  struct Step {
    const char* name;
    Act act;
    QSize outer;  // asked for when resizing; the size that results otherwise
    HelpLayout expected;
  };
  const std::vector<Step> steps = {
      {"first show keeps the designed layout", Act::Show, {359, 335}, kDesignedHelpLayout},
      {"grown to 459 x 435", Act::Resize, {459, 435}, grown},
      {"shrunk back to 359 x 335", Act::Resize, {359, 335}, kDesignedHelpLayout},
      {"made smaller than the minimum stops at 270 x 135", Act::Resize, {200, 100}, smallest},
      {"grown again from the minimum", Act::Resize, {459, 435}, grown},
      {"maximized", Act::Maximize, {}, {}},
      {"restored from maximized", Act::Restore, {459, 435}, grown},
  };
  TForm5& help = Help();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    switch (step.act) {
      case Act::Show:
        help.Show();
        break;
      case Act::Resize:
        ResizeHelp(step.outer);
        break;
      case Act::Maximize:
        help.showMaximized();
        break;
      case Act::Restore:
        help.showNormal();
        break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state.helpRememberedSize, help.OuterSize());
    if (step.act == Act::Maximize) {
      EXPECT_TRUE(help.isMaximized());
      EXPECT_GT(help.OuterSize().width(), 459) << "the window did not grow";
      continue;
    }
    EXPECT_EQ(help.OuterSize(), step.outer.expandedTo({270, 135}));
    EXPECT_EQ(Layout(), step.expected);
  }
}

TEST_F(HelpAboutTest, ClosingHidesAndShowingAgainKeepsSizeAndScrollPosition) {
  TForm5& help = Help();
  help.Show();
  ResizeHelp({459, 435});
  QScrollBar& down = *help.Memo1->verticalScrollBar();
  ASSERT_GT(down.maximum(), 30);
  down.setValue(30);

  struct Way {
    const char* name;
    std::function<void()> hideAndShowAgain;
  };
  const std::vector<Way> ways = {
      {"close box, then the menu item",
       [&] {
         help.close();
         EXPECT_FALSE(help.isVisible());
         Main().Npovda2->trigger();
       }},
      {"Button1, then the menu item",
       [&] {
         QTest::mouseClick(help.Button1, Qt::LeftButton);
         EXPECT_FALSE(help.isVisible());
         Main().Npovda2->trigger();
       }},
      {"the menu item while the window is shown", [&] { Main().Npovda2->trigger(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.hideAndShowAgain();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.OuterSize(), QSize(459, 435));
    EXPECT_EQ(down.value(), 30);
  }
}

// Esc closes either window from whichever of its controls has the focus, as it closes the
// dialogs.
TEST_F(HelpAboutTest, EscClosesHelpAndAbout) {
  const std::vector<std::pair<TForm*, QWidget*>> places{{&Help(), Help().Memo1},
                                                        {&Help(), Help().Button1},
                                                        {&Help(), Help().LinkLabel2},
                                                        {&About(), About().Memo1},
                                                        {&About(), About().Button1}};
  for (const auto& [window, control] : places) {
    SCOPED_TRACE(control->objectName().toStdString() + " of " + window->objectName().toStdString());
    window->Show();
    QApplication::setActiveWindow(window);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
  }
}

TEST_F(HelpAboutTest, HelpAndAboutOpenBesideTheMainWindow) {
  Main().Show();
  Main().Npovda2->trigger();
  Main().OprogramuMV1->trigger();
  EXPECT_TRUE(Help().isVisible());
  EXPECT_TRUE(About().isVisible());
  EXPECT_TRUE(Main().isVisible());
  EXPECT_FALSE(Help().isModal());
  EXPECT_FALSE(About().isModal());
  EXPECT_EQ(Main().Npovda2->shortcut(), QKeySequence(Qt::Key_F1));
  // The menu shows its shortcuts as the hot-key fields show keys.
  EXPECT_EQ(Main().Nov1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(Main().Nov1->text().section(u'\t', 1), QStringLiteral("Ctrl + N"));
  EXPECT_EQ(Main().Npovda2->text().section(u'\t', 1), QStringLiteral("F1"));
}

TEST_F(HelpAboutTest, LinkLabelsHandTheirTargetsToTheDesktopOnALeftPress) {
  struct Handed {
    QWidget* owner;
    QString target;
  };
  std::vector<Handed> handed;
  for (TLinkLabel* label : {Help().LinkLabel1, Help().LinkLabel2}) {
    label->OpenLink = [&handed](QWidget* owner, const QString& target) {
      handed.push_back({owner, target});
    };
  }
  Help().Show();

  QTest::mousePress(Help().LinkLabel1, Qt::RightButton);
  QTest::mousePress(Help().LinkLabel1, Qt::MiddleButton);
  EXPECT_TRUE(handed.empty());

  QTest::mousePress(Help().LinkLabel1, Qt::LeftButton);
  QTest::mousePress(Help().LinkLabel2, Qt::LeftButton);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0].owner, &Help());
  EXPECT_EQ(handed[0].target.toStdString(),
            "mailto:" + Help().LinkLabel1->text().toStdString() + "?Subject=Program Mivok&Body=");
  EXPECT_EQ(handed[1].target, Help().LinkLabel2->text());
  EXPECT_TRUE(Help().LinkLabel2->text().startsWith("http://"));
}

// The keyboard reaches the links after the designed two controls, and Enter or the space bar opens
// the one that has the focus; other keys do not.
TEST_F(HelpAboutTest, LinkLabelsTakeTheFocusAndOpenFromTheKeyboard) {
  std::vector<QString> handed;
  for (TLinkLabel* label : {Help().LinkLabel1, Help().LinkLabel2})
    label->OpenLink = [&handed](QWidget*, const QString& target) { handed.push_back(target); };
  Help().Show();
  QApplication::setActiveWindow(&Help());
  Help().Memo1->setFocus();
  QStringList order;
  for (int i = 0; i < 4; ++i) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, (QStringList{"Memo1", "Button1", "LinkLabel1", "LinkLabel2"}));

  Help().LinkLabel1->setFocus();
  QTest::keyClick(Help().LinkLabel1, Qt::Key_A);
  QTest::keyClick(Help().LinkLabel1, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(handed.empty());
  QTest::keyClick(Help().LinkLabel1, Qt::Key_Return);
  QTest::keyClick(Help().LinkLabel2, Qt::Key_Space);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_TRUE(handed[0].startsWith("mailto:"));
  EXPECT_EQ(handed[1], Help().LinkLabel2->text());
}

TEST_F(HelpAboutTest, LinkLabelsLookLikeLinks) {
  for (TLinkLabel* label : {Help().LinkLabel1, Help().LinkLabel2}) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->font().family(), Help().font().family());
    EXPECT_EQ(label->font().pixelSize(), Help().font().pixelSize());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  }
}

TEST_F(HelpAboutTest, AboutWindow) {
  TForm6& about = About();
  const QSize fixed = QSize(218, 181) - TForm6::kFrame;
  EXPECT_EQ(about.minimumSize(), fixed);
  EXPECT_EQ(about.maximumSize(), fixed);
  EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  const QStringList lines = about.Memo1->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines.mid(0, 3), (QStringList{"Informace o programu", "MV - Mivok", "Verze 1.02"}));
  EXPECT_EQ(lines[3] + ' ' + lines[4], Help().Label1->text());
  EXPECT_EQ(lines.mid(5),
            (QStringList{"Tento program slouží ke spuštění ", "programů pouhým najetím myši na ",
                         "určené místo a případným ", "potvrzením klávesou."}));
  EXPECT_EQ(about.Memo1->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

  // The text takes the focus, so that a screen reader reads it; OK has it when the window shows.
  QStringList focusable;
  for (QWidget* w : about.findChildren<QWidget*>()) {
    if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) focusable << w->objectName();
  }
  EXPECT_EQ(focusable, (QStringList{"Memo1", "Button1"}));
  EXPECT_TRUE(about.Memo1->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));

  const QPixmap logo = about.Image2->pixmap();
  EXPECT_EQ(logo.size(), QSize(35, 64));

  about.Show();
  EXPECT_EQ(about.focusWidget(), about.Button1);
  QTest::mouseClick(about.Button1, Qt::LeftButton);
  EXPECT_FALSE(about.isVisible());
  about.Show();
  about.close();
  EXPECT_FALSE(about.isVisible());
}
