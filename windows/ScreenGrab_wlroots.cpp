// The screen on a Wayland desktop: Qt reads nothing there, and the wlroots compositors (sway and
// others) give a picture of an output to grim, through their screen-copy protocol, without asking
// the user.

#include <QImage>
#include <QProcess>
#include <QScreen>

#include "windows/WaylandScreenGrab.h"

namespace {

// Long enough for a busy compositor, short enough that the overlay never seems to hang.
constexpr int kGrimWaitMs = 5000;

}  // namespace

QPixmap GrabGrimOutput(QScreen& screen, QString* failure) {
  QProcess grim;
  // PPM: no compression to undo, and Qt reads it without a plug-in.
  grim.start(QStringLiteral("grim"), {QStringLiteral("-o"), screen.name(), QStringLiteral("-t"),
                                      QStringLiteral("ppm"), QStringLiteral("-")});
  if (!grim.waitForStarted(kGrimWaitMs)) {
    *failure = QStringLiteral(
        "Snímek obrazovky chybí: ve Waylandu jej Mivok pořizuje programem grim, který zde není "
        "(balíček grim).");
    return {};
  }
  const bool finished = grim.waitForFinished(kGrimWaitMs);
  QImage picture;
  if (finished && grim.exitStatus() == QProcess::NormalExit && grim.exitCode() == 0)
    picture = QImage::fromData(grim.readAllStandardOutput(), "PPM");
  if (picture.isNull()) {
    if (!finished) grim.kill();
    *failure = QStringLiteral(
        "Snímek obrazovky chybí: tato plocha ve Waylandu programu grim snímek nedala.");
    return {};
  }
  QPixmap shot = QPixmap::fromImage(std::move(picture));
  shot.setDevicePixelRatio(screen.devicePixelRatio());
  return shot;
}
