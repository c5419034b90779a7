// The overlay as MVsetup shows it natively on a Wayland desktop: a headless sway of the test's own
// (run as nobody under root), with a plain blue background that swaybg, a program of the desktop,
// draws on it. The test program itself is the compositor's client through Qt's Wayland platform.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "tests/support/HeadlessSway.h"
#include "tests/support/WaitFor.h"
#include "tests/windows/WaylandOverlay.h"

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

using OverlayOnWayland = WaylandOverlay;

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

int main(int argc, char* argv[]) {
  HeadlessSway sway;
  return RunOnCompositor(argc, argv, [&](QProcessEnvironment& session) {
    const QString failure = sway.Start(kSwayConfig, 1);
    session.insert("WAYLAND_DISPLAY", sway.Socket());
    return failure;
  });
}
