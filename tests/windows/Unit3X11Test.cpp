// The screen overlay on a real X server: its snapshot holds what the screen showed when it was
// called, with the fields painted in, and it covers the whole screen with that snapshot.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "QuietMainWindow.h"
#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/vcl/Application.h"

namespace {

// Until the X server has exposed the window, Qt has drawn nothing of it on the screen.
void ShowOnScreen(QWidget& window) {
  window.show();
  while (!window.windowHandle()->isExposed()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Drawn and sent to the server now; the server handles this connection's requests in order, so
  // any later reading of the screen sees it.
  window.repaint();
}

// Stands for whatever the user has on the screen: four blocks of colour.
QImage Pattern() {
  QImage pattern(200, 150, QImage::Format_RGB32);
  pattern.fill(QColor(20, 40, 200));
  for (int y = 0; y < 75; ++y) {
    for (int x = 0; x < 100; ++x) pattern.setPixel(x, y, qRgb(230, 210, 10));
  }
  for (int y = 75; y < 150; ++y) {
    for (int x = 100; x < 200; ++x) pattern.setPixel(x, y, qRgb(10, 160, 90));
  }
  return pattern;
}

TEST(OverlayOnX11, SnapshotHoldsWhatTheScreenShowedWithTheFieldsPaintedIn) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QTemporaryDir dir;
  TApplication app(dir.filePath("MVsetup"), {});
  ProgramState state;
  state.fieldList = std::make_unique<TIniFile>(dir.filePath("MV.pol"));
  AppendField(*state.fieldList, {"Roh", "/bin/true", 0x0000FF, 150, 140, 20, 30});  // red
  QuietMainWindow main;
  TForm2 editor(state);
  TForm3 overlay(state);
  state.Form1 = &main;
  state.Form2 = &editor;
  state.Form3 = &overlay;

  QLabel desktop;
  desktop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  desktop.setPixmap(QPixmap::fromImage(Pattern()));
  desktop.setGeometry(100, 100, 200, 150);
  ShowOnScreen(desktop);

  state.overlayMode = 0;
  overlay.Show();
  const QRect display = QGuiApplication::primaryScreen()->geometry();
  const QImage snapshot = overlay.Image1->pixmap().toImage();
  ASSERT_EQ(snapshot.size(), display.size());
  const QImage pattern = Pattern();
  for (int y = 0; y < pattern.height(); ++y) {
    for (int x = 0; x < pattern.width(); ++x) {
      const bool inField = x + 100 >= 150 && x + 100 < 170 && y + 100 >= 140 && y + 100 < 170;
      const QRgb expected = inField ? qRgb(255, 0, 0) : pattern.pixel(x, y);
      ASSERT_EQ(snapshot.pixel(x + 100, y + 100), expected) << "at " << x + 100 << ", " << y + 100;
    }
  }

  // Shown, the overlay covers the screen with its snapshot.
  EXPECT_EQ(overlay.geometry(), display);
  ShowOnScreen(overlay);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  EXPECT_EQ(screen.pixel(160, 150), qRgb(255, 0, 0));
  EXPECT_EQ(screen.pixel(120, 120), pattern.pixel(20, 20));
  EXPECT_EQ(screen.pixel(display.width() - 1, display.height() - 1),
            snapshot.pixel(display.width() - 1, display.height() - 1));

  // The next call takes a new snapshot of the screen as it shows then, without the overlay.
  QTest::keyClick(&overlay, Qt::Key_Escape);
  QPixmap changed(200, 150);
  changed.fill(QColor(250, 120, 0));
  desktop.setPixmap(changed);
  desktop.repaint();
  overlay.Show();
  EXPECT_EQ(overlay.Image1->pixmap().toImage().pixel(120, 120), qRgb(250, 120, 0));
  EXPECT_EQ(overlay.Image1->pixmap().toImage().pixel(160, 150), qRgb(255, 0, 0));
}

}  // namespace
