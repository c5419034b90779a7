// The built MVsetup driven from outside with real input events, on a desktop of its own: the
// windows reached by their keys, a rectangle drawn with the mouse, and what the files hold after.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <algorithm>
#include <iostream>
#include <memory>

#include "store/ProgramFiles.h"
#include "tests/e2e/MVsetupCopy.h"
#include "tests/e2e/MonitorCopy.h"
#include "tests/e2e/VirtualDesktop.h"

void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height();
}

namespace {

QColor FieldColor(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A file that passes the editor's program test, in the program's folder.
QString MakeProgram(const MVsetupCopy& copy, const QString& name) {
  const QString path = QDir(copy.Folder()).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !file.flush())
    ADD_FAILURE() << "cannot make " << path.toStdString();
  return path;
}

class EndToEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) std::cout << "MVsetup printed:\n" << copy.Output().toStdString() << '\n';
  }

  // Starts the program over two fields, which it returns.
  std::vector<ActiveField> StartWithTwoFields() {
    const QString program = MakeProgram(copy, QStringLiteral("program"));
    const std::vector<ActiveField> fields{
        {QStringLiteral("První"), program, 255, 10, 10, 50, 50},
        {QStringLiteral("Druhé"), program, 65280, 100, 10, 50, 50}};
    copy.WriteFields(fields);
    copy.Start();
    return fields;
  }

  VirtualDesktop& desktop = *VirtualDesktop::Current();
  MVsetupCopy copy{desktop};
};

void ExpectField(const ActiveField& actual, const ActiveField& expected) {
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.program, expected.program);
  EXPECT_EQ(actual.color, expected.color);
  EXPECT_EQ(QRect(actual.x, actual.y, actual.s, actual.v),
            QRect(expected.x, expected.y, expected.s, expected.v));
}

TEST_F(EndToEnd, NewFieldDrawnWithTheMouseIsSaved) {
  const QString program = MakeProgram(copy, QStringLiteral("kalkulačka"));
  copy.Start();
  copy.OpenNewField();
  copy.TypeNameAndProgram(QStringLiteral("Kalkulačka – žluťoučký kůň"),
                          program + QStringLiteral(" --přesnost 2"));
  copy.StartAreaSelection();
  copy.PressAndDrag({300, 260}, {100, 200});
  copy.ReleaseDrag(kNewFieldTitle);
  copy.ConfirmEditor();

  const std::vector<ActiveField> fields = copy.Fields();
  ASSERT_EQ(fields.size(), 1u);
  // The press and the release pixel both belong to the rectangle.
  ExpectField(fields[0], {QStringLiteral("Kalkulačka – žluťoučký kůň"),
                          program + QStringLiteral(" --přesnost 2"), 255, 100, 200, 201, 61});
  EXPECT_EQ(copy.Quit(), 0);
}

TEST_F(EndToEnd, EditingKeepsThePlaceAndDeletingRemovesTheRow) {
  const QString program = MakeProgram(copy, QStringLiteral("program"));
  const ActiveField first{QStringLiteral("První"), program, 255, 10, 10, 50, 50};
  const ActiveField second{QStringLiteral("Druhé"), program, 65280, 100, 10, 50, 50};
  const ActiveField third{QStringLiteral("Třetí"), program, 16711680, 200, 10, 50, 50};
  copy.WriteFields({first, second, third});
  copy.Start();

  copy.SelectRow(1);
  copy.EditSelected(second.name);
  copy.TypeNameAndProgram(QStringLiteral("Sešit účtů"), program + QStringLiteral(" -a"));
  // From the program past "&Procházet..." to x.
  desktop.Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
  desktop.Type(QStringLiteral("40"));
  copy.ConfirmEditor();
  std::vector<ActiveField> fields = copy.Fields();
  ASSERT_EQ(fields.size(), 3u);
  ExpectField(fields[0], first);
  ExpectField(fields[1], {QStringLiteral("Sešit účtů"), program + QStringLiteral(" -a"), 65280, 40,
                          10, 50, 50});
  ExpectField(fields[2], third);

  // The Delete key in the list, without a question.
  copy.SelectRow(0);
  desktop.Key(QStringLiteral("Delete"));
  desktop.WaitFor([&] { return copy.Fields().size() == 2; },
                  QStringLiteral("the first field to be deleted"));
  fields = copy.Fields();
  ExpectField(fields[0], {QStringLiteral("Sešit účtů"), program + QStringLiteral(" -a"), 65280, 40,
                          10, 50, 50});
  ExpectField(fields[1], third);

  // "&Smazat vše" of the menu "&Možnosti" asks first; Enter answers Yes.
  desktop.Key({QStringLiteral("alt+m"), QStringLiteral("s")});
  desktop.WaitUntilActive(desktop.WaitForWindow(QStringLiteral("MV")));
  desktop.Key(QStringLiteral("Return"));
  desktop.WaitFor([&] { return !QFile::exists(copy.FieldListPath()); },
                  QStringLiteral("MV.pol to be deleted"));
  EXPECT_EQ(copy.Quit(), 0);
}

TEST_F(EndToEnd, PreviewPaintsEveryFieldInItsColour) {
  // The blue field lies over part of the red one, which was made before it.
  const ActiveField red{QStringLiteral("Červené"), QString(), 255, 100, 100, 200, 150};
  const ActiveField green{QStringLiteral("Zelené"), QString(), 65280, 500, 100, 100, 300};
  const ActiveField blue{QStringLiteral("Modré"), QString(), 16711680, 250, 200, 150, 100};
  const ActiveField pixel{QStringLiteral("Bod"), QString(), 0x00FFFF, 700, 700, 1, 1};
  copy.WriteFields({red, green, blue, pixel});
  copy.Start();
  // The pointer, and the readout that follows it, away from every field.
  desktop.MouseMove({1200, 1000});
  copy.OpenPreview();

  struct Probe {
    const char* where;
    QPoint at;
    QColor expected;
  };
  const Probe probes[] = {
      {"red alone", {120, 120}, FieldColor(red.color)},
      {"red, last column", {299, 120}, FieldColor(red.color)},
      {"red, last row", {120, 249}, FieldColor(red.color)},
      {"green", {550, 390}, FieldColor(green.color)},
      {"blue over red", {260, 210}, FieldColor(blue.color)},
      {"blue alone", {390, 290}, FieldColor(blue.color)},
      {"the 1 x 1 field", {700, 700}, FieldColor(pixel.color)},
  };
  QImage screen;
  desktop.WaitFor(
      [&] {
        screen = desktop.GrabScreen();
        return std::all_of(std::begin(probes), std::end(probes), [&](const Probe& probe) {
          return screen.pixelColor(probe.at) == probe.expected;
        });
      },
      QStringLiteral("the fields painted on the overlay"));
  // Nothing beyond a field's right and bottom edge, nor around the 1 x 1 field.
  for (const QPoint outside :
       {QPoint(120, 250), QPoint(300, 120), QPoint(600, 120), QPoint(701, 700), QPoint(700, 701)}) {
    for (const ActiveField& field : {red, green, blue, pixel})
      EXPECT_NE(screen.pixelColor(outside), FieldColor(field.color))
          << outside.x() << ", " << outside.y() << " has the colour of "
          << field.name.toStdString();
  }

  copy.ClosePreview();
  EXPECT_EQ(copy.Quit(), 0);
}

// The main window hides as the preview opens; its frame must be gone from the snapshot too, though
// the window manager takes it away a moment later.
TEST_F(EndToEnd, ThePreviewsSnapshotNeverHoldsTheMainWindow) {
  const WindowId main = copy.Start();
  desktop.MouseMove({1200, 1000});
  const QRect frame = desktop.Geometry(main, true);
  const QImage before = desktop.GrabScreen().copy(frame);
  for (int preview = 1; preview <= 20; ++preview) {
    copy.OpenPreview();
    const QImage shown = desktop.GrabScreen().copy(frame);
    int same = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) same += shown.pixel(x, y) == before.pixel(x, y);
    EXPECT_LT(same, shown.width() * shown.height() / 2) << "preview " << preview;
    copy.ClosePreview();
  }
  EXPECT_EQ(copy.Quit(), 0);
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << path.toStdString();
  return file.readAll();
}

// One screen split into two monitors side by side, 640 x 1024 each, at the desktop's scale of 2.
class TwoMonitorsAtScaleTwo : public EndToEnd {
 protected:
  void SetUp() override {
    desktop.SplitIntoMonitors(2);
    desktop.SetDpi(192);
  }
};

// A field drawn on the second monitor is stored in the monitors' own pixels from the primary's
// corner; opening it, or any field the file holds, and pressing OK leaves the file as it was, also
// where a field lies beyond the monitors or is wider than the desktop.
TEST_F(TwoMonitorsAtScaleTwo, AFieldOnTheSecondMonitorAtScaleTwoIsStoredInItsOwnPixels) {
  const QString program = MakeProgram(copy, QStringLiteral("program"));
  const std::vector<ActiveField> stored{
      {QStringLiteral("Vlevo mimo"), program, 255, -300, 10, 100, 100},
      {QStringLiteral("Za okrajem"), program, 255, 1800, 10, 300, 50},
      {QStringLiteral("Do rohu druhého"), program, 255, 641, 899, 639, 125},
      {QStringLiteral("Širší než plocha"), program, 255, 0, 0, 5000, 3000},
      {QStringLiteral("Prázdné"), program, 255, 0, 0, 0, 0},
      {QStringLiteral("Bod"), program, 255, 641, 333, 1, 1},
  };
  copy.WriteFields(stored);
  copy.Start();
  copy.OpenNewField();
  copy.TypeNameAndProgram(QStringLiteral("Vpravo"), program);
  copy.StartAreaSelection();
  copy.PressAndDrag({800, 300}, {900, 401});
  copy.ReleaseDrag(kNewFieldTitle);
  copy.ConfirmEditor();
  const std::vector<ActiveField> fields = copy.Fields();
  ASSERT_EQ(fields.size(), stored.size() + 1);
  ExpectField(fields.back(), {QStringLiteral("Vpravo"), program, 255, 800, 300, 101, 102});

  const QByteArray before = Contents(copy.FieldListPath());
  for (int row = 0; row < int(fields.size()); ++row) {
    SCOPED_TRACE(fields[std::size_t(row)].name.toStdString());
    copy.SelectRow(row);
    copy.EditSelected(fields[std::size_t(row)].name);
    copy.ConfirmEditor();
    EXPECT_EQ(Contents(copy.FieldListPath()), before);
  }
  EXPECT_EQ(copy.Quit(), 0);
}

// A window of one colour, as another program shows it: what the overlay's snapshot holds.
class ColourWindow : public QRasterWindow {
 public:
  explicit ColourWindow(QColor colour) : m_colour(colour) {
    // Where it is put, with no frame, and above the desktop's other windows.
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), m_colour);
  }

 private:
  QColor m_colour;
};

// A field drawn with the mouse at scale 2: where it is stored, where the preview paints it, and
// where the real monitor program starts its program. A field around it, written first, says where
// the drawn one ends: the drawn field, the newer, wins where the two overlap.
struct DrawnField {
  const char* where;
  int monitors;
  QPoint press, release;  // in the monitors' own pixels
  QRect stored;
};

const DrawnField kDrawnFields[] = {
    {"OnOneScreen", 1, {401, 301}, {598, 499}, {401, 301, 198, 199}},
    {"OnThePrimaryMonitor", 2, {101, 201}, {300, 400}, {101, 201, 200, 200}},
    {"OnTheSecondMonitorFromItsBottomRight", 2, {901, 401}, {800, 300}, {800, 300, 102, 102}},
    {"AcrossTheTwoMonitors", 2, {500, 300}, {801, 451}, {500, 300, 302, 152}},
};

class DrawnAtScaleTwo : public EndToEnd, public ::testing::WithParamInterface<DrawnField> {};

TEST_P(DrawnAtScaleTwo, IsStoredPreviewedAndStartedWhereItWasDrawn) {
  const DrawnField& c = GetParam();
  if (c.monitors > 1) desktop.SplitIntoMonitors(c.monitors);
  desktop.SetDpi(192);
  MonitorCopy monitor(copy);
  const QRect r = c.stored;
  const ActiveField around{QStringLiteral("Okolí"),
                           monitor.LoggingProgram(QStringLiteral("okoli")),
                           65280,
                           r.x() - 40,
                           r.y() - 40,
                           r.width() + 80,
                           r.height() + 80};
  copy.WriteFields({around});
  copy.Start();
  copy.OpenNewField();
  copy.TypeNameAndProgram(QStringLiteral("Nakreslené"),
                          monitor.LoggingProgram(QStringLiteral("pole")));
  copy.StartAreaSelection();
  copy.PressAndDrag(c.press, c.release);
  copy.ReleaseDrag(kNewFieldTitle);
  copy.ConfirmEditor();
  const std::vector<ActiveField> fields = copy.Fields();
  ASSERT_EQ(fields.size(), 2u);
  const QRect stored(fields[1].x, fields[1].y, fields[1].s, fields[1].v);
  EXPECT_EQ(stored, r);
  std::cout << "measured: " << c.where << ": dragged from " << c.press.x() << ',' << c.press.y()
            << " to " << c.release.x() << ',' << c.release.y() << ", stored " << stored.x() << ' '
            << stored.y() << ' ' << stored.width() << ' ' << stored.height() << '\n';

  // The pixels at the field's corners, and those just beyond its edges.
  struct Probe {
    const char* where;
    QPoint at;
    bool inField;
  };
  const Probe probes[] = {
      {"top-left pixel", r.topLeft(), true},
      {"left of it", r.topLeft() - QPoint(1, 0), false},
      {"bottom-right pixel", r.bottomRight(), true},
      {"below it", r.bottomRight() + QPoint(0, 1), false},
      {"top-right pixel", QPoint(r.right(), r.top()), true},
      {"right of it", QPoint(r.right() + 1, r.top()), false},
      {"bottom-left pixel", QPoint(r.left(), r.bottom()), true},
      {"above the top-left pixel", r.topLeft() - QPoint(0, 1), false},
  };

  // Another program's window on the drawn field's last monitor, below the main window, goes once
  // the preview is up: the preview still shows it, from its snapshot.
  const QColor markerColour(20, 40, 200);
  const QPoint markerAt(r.right() + 60, 850);
  auto marker = std::make_unique<ColourWindow>(markerColour);
  marker->setTitle(QStringLiteral("Jiný program"));
  marker->resize(30, 30);
  marker->show();
  desktop.MoveWindow(marker->winId(), markerAt);
  desktop.WaitFor(
      [&] {
        QCoreApplication::processEvents();  // the window paints itself
        return desktop.GrabScreen().pixelColor(markerAt + QPoint(5, 5)) == markerColour;
      },
      QStringLiteral("the window of one colour to show"));
  desktop.MouseMove({20, 1000});  // the readout away from the fields
  copy.OpenPreview();
  marker.reset();
  desktop.WaitUntilGone(QStringLiteral("Jiný program"));
  QImage screen;
  const auto painted = [&](const Probe& probe) {
    return screen.pixelColor(probe.at) ==
           FieldColor(probe.inField ? fields[1].color : around.color);
  };
  desktop.WaitFor(
      [&] {
        screen = desktop.GrabScreen();
        return std::all_of(std::begin(probes), std::end(probes), painted) &&
               screen.pixelColor(markerAt + QPoint(5, 5)) == markerColour;
      },
      QStringLiteral("the fields and the snapshot on the overlay"));
  for (const Probe& probe : probes) EXPECT_TRUE(painted(probe)) << probe.where;
  copy.ClosePreview();

  monitor.Start(r.topLeft() - QPoint(20, 20));
  for (const Probe& probe : probes) {
    const QString started = monitor.StartedAt(probe.at);
    EXPECT_EQ(started, probe.inField ? QStringLiteral("pole") : QStringLiteral("okoli"))
        << probe.where;
    std::cout << "measured: " << c.where << ": MV at " << probe.at.x() << ',' << probe.at.y()
              << " started " << started.toStdString() << '\n';
  }
  EXPECT_EQ(copy.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(, DrawnAtScaleTwo, ::testing::ValuesIn(kDrawnFields),
                         [](const ::testing::TestParamInfo<DrawnField>& info) {
                           return std::string(info.param.where);
                         });

// The right button ends the overlay on the monitor that does not have its focus too, whether it
// draws a field for the editor or previews the fields; nothing is drawn or saved.
TEST_F(TwoMonitorsAtScaleTwo, TheRightButtonOnTheOtherMonitorEndsTheOverlay) {
  const QString program = MakeProgram(copy, QStringLiteral("program"));
  copy.WriteFields({{QStringLiteral("Vpravo"), program, 255, 700, 100, 50, 50}});
  copy.Start();
  const QByteArray before = Contents(copy.FieldListPath());
  const auto rightClickOnTheSecondMonitor = [&] {
    desktop.MouseMove({900, 500});
    desktop.MouseDown(3);
    desktop.MouseUp(3);
    desktop.WaitUntilGone(kOverlayTitle);
  };

  copy.OpenPreview();
  rightClickOnTheSecondMonitor();
  desktop.WaitUntilActive(desktop.WaitForWindow(kMainTitle));

  copy.SelectRow(0);
  copy.EditSelected(QStringLiteral("Vpravo"));
  copy.StartAreaSelection();
  rightClickOnTheSecondMonitor();
  desktop.WaitUntilActive(desktop.WaitForWindow(EditFieldTitle(QStringLiteral("Vpravo"))));
  copy.ConfirmEditor();
  EXPECT_EQ(Contents(copy.FieldListPath()), before);
  EXPECT_EQ(copy.Quit(), 0);
}

TEST_F(EndToEnd, GeneralSettingsAreSavedAndShownAgain) {
  // The monitor program beside MVsetup, which the autostart entry names.
  const QString monitor = MakeProgram(copy, MonitorProgramFileName());
  copy.Start();
  copy.OpenSettingsFromMenu();
  // The controls in their tab order: "Spustit po startu Windows", the interval, the dwell check
  // box, the key check box, the launch hot key, the dwell time, "&Storno", the three hot keys.
  desktop.Key({QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
  desktop.Type(QStringLiteral("250"));
  desktop.Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space"),
               QStringLiteral("Tab"), QStringLiteral("ctrl+alt+p"), QStringLiteral("Tab"),
               QStringLiteral("ctrl+a")});
  desktop.Type(QStringLiteral("1500"));
  desktop.Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("shift+F5"),
               QStringLiteral("Tab"), QStringLiteral("shift+F6"), QStringLiteral("Tab"),
               QStringLiteral("ctrl+shift+k"), QStringLiteral("Return")});
  desktop.WaitUntilGone(kSettingsTitle);
  Settings expected;
  expected.autostart = true;
  expected.kontrola = 250;
  expected.cas = true;
  expected.key = true;
  expected.pocas = 1500;
  expected.spustit = 0xC000 | 'P';  // Ctrl+Alt+P
  expected.stop = 0x2000 | 0x74;    // Shift+F5
  expected.start = 0x2000 | 0x75;   // Shift+F6
  expected.zavrit = 0x6000 | 'K';   // Ctrl+Shift+K
  EXPECT_EQ(copy.SavedSettings(), expected);
  QFile entry(copy.AutostartEntryPath());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << copy.AutostartEntryPath().toStdString();
  EXPECT_TRUE(QString::fromUtf8(entry.readAll())
                  .contains(QStringLiteral("\nX-Mivok-Path=") + monitor + u'\n'));
  entry.close();
  EXPECT_EQ(copy.Quit(), 0);

  // Started anew, the dialog shows what was saved: OK after changing the interval alone and
  // unticking the autostart writes every other value back as it was.
  copy.Start();
  copy.OpenSettingsFromMenu();
  desktop.Key({QStringLiteral("space"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
  desktop.Type(QStringLiteral("300"));
  desktop.Key(QStringLiteral("Return"));
  desktop.WaitUntilGone(kSettingsTitle);
  expected.autostart = false;
  expected.kontrola = 300;
  EXPECT_EQ(copy.SavedSettings(), expected);
  EXPECT_FALSE(QFile::exists(copy.AutostartEntryPath()));
  EXPECT_EQ(copy.Quit(), 0);
}

// Back from the settings, the keys go to the list, as they did before: Down selects the first row
// and Delete deletes it (with the focus on a button, Enter would open the full-screen preview).
TEST_F(EndToEnd, BackFromTheSettingsTheKeysGoToTheList) {
  const std::vector<ActiveField> before = StartWithTwoFields();
  copy.OpenSettingsFromMenu();
  desktop.Key(QStringLiteral("Escape"));
  desktop.WaitUntilGone(kSettingsTitle);
  desktop.WaitUntilActive(desktop.WaitForWindow(kMainTitle));
  desktop.Key({QStringLiteral("Down"), QStringLiteral("Delete")});
  desktop.WaitFor([&] { return copy.Fields().size() == 1; },
                  QStringLiteral("the first field to be deleted"));
  ExpectField(copy.Fields()[0], before[1]);
  EXPECT_EQ(copy.Quit(), 0);
}

// Alt+S and Alt+M open the menus "&Soubor" and "&Možnosti", as a menu bar does, and never press
// "&Smazat" or "S&mazat vše", which share their letters: the selected field stays, and no question
// comes. The item's letter then proves which menu is open.
TEST_F(EndToEnd, AltLettersOfTheMenuBarOpenItsMenusAndDeleteNothing) {
  const std::vector<ActiveField> before = StartWithTwoFields();

  struct MenuCase {
    const char* key;
    const char* item;  // the letter of an item of that menu alone
    const QString& itemWindow;
  };
  for (const MenuCase& c : {MenuCase{"alt+s", "n", kNewFieldTitle},     // "&Soubor", "&Nový..."
                            MenuCase{"alt+m", "o", kSettingsTitle}}) {  // "&Možnosti", "&Obecné…"
    SCOPED_TRACE(c.key);
    copy.SelectRow(0);
    desktop.Key(QString::fromLatin1(c.key));
    copy.WaitForMenu();
    EXPECT_EQ(copy.Fields().size(), 2u);
    desktop.Key(QString::fromLatin1(c.item));
    desktop.WaitUntilActive(desktop.WaitForWindow(c.itemWindow));
    copy.CloseToMainWindow(c.itemWindow, QStringLiteral("Escape"));
  }
  const std::vector<ActiveField> after = copy.Fields();
  ASSERT_EQ(after.size(), 2u);
  ExpectField(after[0], before[0]);
  ExpectField(after[1], before[1]);
  EXPECT_EQ(copy.Quit(), 0);
}

TEST_F(EndToEnd, F1ShowsTheHelpBesideTheMainWindow) {
  copy.Start();
  copy.OpenHelp();
  desktop.WaitForWindow(kMainTitle);  // the main window stays
  copy.CloseToMainWindow(kHelpTitle, QStringLiteral("alt+z"));
  copy.OpenAbout();
  copy.CloseToMainWindow(kAboutTitle, QStringLiteral("Return"));
  EXPECT_EQ(copy.Quit(), 0);
}

}  // namespace
