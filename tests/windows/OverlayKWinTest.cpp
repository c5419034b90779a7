// The overlay as MVsetup shows it natively on KDE Plasma's Wayland desktop: a headless KWin of
// the test's own, on a session bus of its own, whose screenshot service draws the snapshot. The
// test program itself is the compositor's client through Qt's Wayland platform; KWin serves the
// service only to a program that it can name, and so runs as the test's own user.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "tests/support/HeadlessKWin.h"
#include "tests/support/WaitFor.h"
#include "tests/windows/WaylandOverlay.h"

namespace {

HeadlessKWin* kwin = nullptr;

constexpr QRgb kGreen = qRgb(0, 200, 0);

// A window of a program on the desktop, filling the screen.
class GreenWindow : public QWidget {
 public:
  GreenWindow() {
    QPalette green = palette();
    green.setColor(QPalette::Window, QColor(kGreen));
    setPalette(green);
    setAutoFillBackground(true);
    setWindowState(Qt::WindowFullScreen);
  }
};

class OverlayOnKWin : public WaylandOverlay {
 protected:
  ~OverlayOnKWin() override { QFile::remove(EntryPath()); }

  // The desktop entry that asks KWin's screenshot service for this program, as MVsetup's
  // installed entry does for MVsetup.
  static QString EntryPath() { return kwin->Path(".local/share/applications/mivok-test.desktop"); }
  static bool PutEntry() {
    const QByteArray entry = "[Desktop Entry]\nType=Application\nName=MVsetup\nExec=\"" +
                             QFile::encodeName(QFileInfo("/proc/self/exe").canonicalFilePath()) +
                             "\"\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";
    QFile file(EntryPath());
    return QDir().mkpath(QFileInfo(EntryPath()).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(entry) == entry.size();
  }

  QImage ShowOverlay() {
    m_state.overlayMode = 0;
    m_overlay.Show();
    return Snapshot();
  }
};

// With its entry, the snapshot holds the desktop's windows with the fields painted over it, in
// the field list's unit; nothing in the readout speaks of a missing snapshot.
TEST_F(OverlayOnKWin, TheSnapshotHoldsTheDesktopsWindowsWithTheFields) {
  ASSERT_TRUE(PutEntry());
  GreenWindow window;
  window.show();
  QImage shot;
  // The window may not be drawn yet, nor the entry read.
  ASSERT_TRUE(WaitFor([&] {
    shot = ShowOverlay();
    m_overlay.Hide();
    return !shot.isNull() && shot.pixel(300, 300) == kGreen;
  })) << m_overlay.Label1->text().toStdString();
  EXPECT_EQ(shot.size(), QSize(640, 480));
  EXPECT_EQ(shot.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(59, 49), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(60, 50), kGreen);
  ShowOverlay();
  EXPECT_FALSE(m_overlay.Label1->text().contains(QString::fromUtf8("chybí")));
}

// Without an entry that asks for it, KWin refuses the snapshot: the fields lie on a plain
// background and the readout says why.
TEST_F(OverlayOnKWin, WithoutTheEntryTheReadoutSaysWhy) {
  const QString reason = QString::fromUtf8(
      "Snímek obrazovky chybí: KWin jej dává jen programům nainstalovaným s "
      "položkou v nabídce aplikací, která o něj žádá.");
  QImage shot;
  // KWin may take a moment to see that an entry of an earlier case is gone.
  EXPECT_TRUE(WaitFor([&] {
    m_overlay.Hide();
    shot = ShowOverlay();
    return m_overlay.Label1->text() == reason;
  })) << m_overlay.Label1->text().toStdString();
  EXPECT_EQ(shot.pixel(300, 300), m_overlay.palette().color(QPalette::Window).rgb());
  EXPECT_EQ(shot.pixel(20, 20), qRgb(255, 0, 0));
}

}  // namespace

int main(int argc, char* argv[]) {
  HeadlessKWin compositor(true);
  return RunOnCompositor(argc, argv, [&](QProcessEnvironment& session) {
    const QString failure = compositor.Start({640, 480}, 1, false);
    kwin = &compositor;
    const QProcessEnvironment user = compositor.UserEnvironment();
    for (const char* name : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
      session.insert(name, user.value(name));
    return failure;
  });
}
