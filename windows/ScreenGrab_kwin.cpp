// The screen on KDE Plasma's Wayland desktop: KWin draws a picture of an output for its own
// screenshot service on the session bus, which it serves only to programs whose desktop entry
// asks for it (X-KDE-DBUS-Restricted-Interfaces), as MVsetup's installed entry does; it asks
// the user nothing.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>

#include "windows/WaylandScreenGrab.h"

namespace {

// Long enough for a busy compositor, short enough that the overlay never seems to hang.
constexpr int kKWinWaitMs = 5000;

const QString kService = QStringLiteral("org.kde.KWin");

// Reads this many bytes from the pipe, or fewer when the writer ends or the wait runs out.
QByteArray ReadPipe(int fd, qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 done = 0;
  QElapsedTimer waited;
  waited.start();
  while (done < size) {
    const qint64 left = kKWinWaitMs - waited.elapsed();
    pollfd ready{fd, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, int(left)) <= 0) break;
    const ssize_t got = read(fd, bytes.data() + done, std::size_t(size - done));
    if (got <= 0) break;
    done += got;
  }
  bytes.truncate(done);
  return bytes;
}

}  // namespace

std::optional<QPixmap> GrabKWinOutput(QScreen& screen, QString* failure) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService)) return std::nullopt;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *failure =
        QStringLiteral("Snímek obrazovky chybí: systém nedal rouru, kterou jej KWin předává.");
    return QPixmap();
  }
  QDBusMessage reply;
  {
    // The message keeps a copy of the pipe's writing end: it must be gone before the reading,
    // or the pipe never ends.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
    const QDBusUnixFileDescriptor writingEnd(ends[1]);
    close(ends[1]);
    // In the output's own pixels, whatever its scale.
    call << screen.name() << QVariantMap{{QStringLiteral("native-resolution"), true}}
         << QVariant::fromValue(writingEnd);
    // KWin answers at once and writes the picture afterwards.
    reply = bus.call(call, QDBus::Block, kKWinWaitMs);
  }
  QImage picture;
  if (reply.type() == QDBusMessage::ReplyMessage) {
    const QVariantMap shape = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const int width = shape.value(QStringLiteral("width")).toInt();
    const int height = shape.value(QStringLiteral("height")).toInt();
    const int stride = shape.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(shape.value(QStringLiteral("format")).toInt());
    const QByteArray pixels = ReadPipe(ends[0], qint64(stride) * height);
    const bool known = format > QImage::Format_Invalid && format < QImage::NImageFormats;
    if (known && width > 0 && height > 0 &&
        qint64(stride) * 8 >= qint64(width) * QImage::toPixelFormat(format).bitsPerPixel() &&
        pixels.size() == qint64(stride) * height)
      picture =
          QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, format)
              .copy();
  }
  close(ends[0]);
  if (picture.isNull()) {
    *failure = reply.errorName().endsWith(QLatin1String("NoAuthorized"))
                   ? QStringLiteral(
                         "Snímek obrazovky chybí: KWin jej dává jen programům nainstalovaným "
                         "s položkou v nabídce aplikací, která o něj žádá.")
                   : QStringLiteral("Snímek obrazovky chybí: KWin jej nedal.");
    return QPixmap();
  }
  QPixmap shot = QPixmap::fromImage(std::move(picture));
  shot.setDevicePixelRatio(screen.devicePixelRatio());
  return shot;
}
