// The overlay as MVsetup shows it natively on a Wayland desktop: a headless sway of the test's own
// (run as nobody under root), with a plain blue background that swaybg, a program of the desktop,
// draws on it. The test program itself is the compositor's client through Qt's Wayland platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <iostream>

#include "QuietMainWindow.h"
#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "tests/support/HeadlessSway.h"
#include "tests/support/WaitFor.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/vcl/Application.h"

namespace {

constexpr QRgb kDesktopBlue = qRgb(0x33, 0x66, 0xcc);
constexpr char kSwayConfig[] =
    "output HEADLESS-1 resolution 640x480 position 0 0\n"
    "output * bg #3366cc solid_color\n";

// A folder on the search path that holds only the programs put into it.
class ProgramFolder {
 public:
  ProgramFolder() : m_path(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(m_dir.path())); }
  ~ProgramFolder() { qputenv("PATH", m_path); }
  bool Put(const char* name, const QByteArray& script) {
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(script) == script.size() &&
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }

 private:
  QTemporaryDir m_dir;
  QByteArray m_path;
};

class OverlayOnWayland : public testing::Test {
 protected:
  OverlayOnWayland() {
    m_state.Form1 = &m_main;
    m_state.Form2 = &m_editor;
    m_state.Form3 = &m_overlay;
    m_overlay.SetAreaRequester(&m_editor);
    m_state.fieldList = std::make_unique<TIniFile>(m_dir.filePath("MV.pol"));
    AppendField(*m_state.fieldList, {"Roh", "/bin/true", 0x0000FF, 20, 20, 40, 30});  // red
  }
  ~OverlayOnWayland() override { m_overlay.Hide(); }

  QImage Snapshot() const {
    return m_overlay.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  }

  QTemporaryDir m_dir;
  TApplication m_app{m_dir.filePath("MVsetup"), {}};
  ProgramState m_state;
  QuietMainWindow m_main;
  TForm2 m_editor{m_state};
  TForm3 m_overlay{m_state};
};

// The snapshot holds what the desktop's own programs show, with the fields painted over it, in
// the field list's unit; nothing in the readout speaks of a missing snapshot.
TEST_F(OverlayOnWayland, TheSnapshotHoldsTheDesktopWithTheFields) {
  QImage shot;
  // swaybg may not have drawn yet when the compositor is up.
  ASSERT_TRUE(WaitFor([&] {
    m_state.overlayMode = 0;
    m_overlay.Show();
    shot = Snapshot();
    m_overlay.Hide();
    return !shot.isNull() && shot.pixel(300, 300) == kDesktopBlue;
  }));
  EXPECT_EQ(shot.size(), QSize(640, 480));
  EXPECT_EQ(shot.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(59, 49), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(60, 50), kDesktopBlue);
  EXPECT_FALSE(m_overlay.Label1->text().contains(QString::fromUtf8("chybí")));
}

// A window hidden just before the overlay shows, as the field editor is for "Určit...", is gone
// from the snapshot.
TEST_F(OverlayOnWayland, AWindowHiddenJustBeforeIsNotInTheSnapshot) {
  QWidget window;
  QPalette green = window.palette();
  green.setColor(QPalette::Window, QColor(0, 200, 0));
  window.setPalette(green);
  window.setAutoFillBackground(true);
  window.setWindowState(Qt::WindowFullScreen);
  QImage shot;
  // First the window on the screen, as grim sees it.
  ASSERT_TRUE(WaitFor([&] {
    window.show();
    m_overlay.Show();
    shot = Snapshot();
    m_overlay.Hide();
    return shot.pixel(300, 300) == qRgb(0, 200, 0);
  }));
  window.hide();
  m_state.overlayMode = 0;
  m_overlay.Show();
  EXPECT_EQ(Snapshot().pixel(300, 300), kDesktopBlue);
}

// Where no snapshot can be had, the fields lie on a plain background and the readout says why,
// from the moment the overlay shows and beside the pointer's position.
TEST_F(OverlayOnWayland, WithoutASnapshotTheReadoutSaysWhy) {
  const struct {
    const char* what;
    const char* grim;  // the script of that name on the path, or none
    const char* reason;
  } cases[] = {
      {"no grim", nullptr,
       "Snímek obrazovky chybí: ve Waylandu jej Mivok pořizuje programem grim, který zde není "
       "(balíček grim)."},
      {"a desktop that refuses grim", "#!/bin/sh\necho 'compositor does not support' >&2\nexit 1\n",
       "Snímek obrazovky chybí: tato plocha ve Waylandu programu grim snímek nedala."},
  };
  for (const auto& c : cases) {
    ProgramFolder programs;
    if (c.grim) {
      ASSERT_TRUE(programs.Put("grim", c.grim)) << c.what;
    }
    m_state.overlayMode = 0;
    m_overlay.Show();
    const QString reason = QString::fromUtf8(c.reason);
    EXPECT_EQ(m_overlay.Label1->text(), reason) << c.what;
    const QImage shot = Snapshot();
    EXPECT_EQ(shot.pixel(300, 300), m_overlay.palette().color(QPalette::Window).rgb()) << c.what;
    EXPECT_EQ(shot.pixel(20, 20), qRgb(255, 0, 0)) << c.what;
    m_overlay.Hide();
  }
}

}  // namespace

// Qt's Wayland platform leaves some of its protocol objects to the end of the process; the leak
// checker of a sanitizer build reads this list of what to pass over.
extern "C" const char* __lsan_default_suppressions() { return "leak:libwayland-client.so\n"; }

// The compositor first, then the application on it: Qt connects once, at its start.
int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) {
    QApplication listing(argc, argv);
    return RUN_ALL_TESTS();
  }
  HeadlessSway sway;
  const QString failure = sway.Start(kSwayConfig, 1);
  if (!failure.isEmpty()) {
    std::cerr << "No compositor: " << failure.toStdString() << '\n';
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "wayland");
  qputenv("WAYLAND_DISPLAY", QFile::encodeName(sway.Socket()));
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
