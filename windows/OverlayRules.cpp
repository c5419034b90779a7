#include "windows/OverlayRules.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "store/TIniFile.h"
#include "windows/ScreenGrab.h"
#include "windows/vcl/Graphics.h"

namespace {

// The pixels a field covers within the area, from the area's top-left, or an empty rectangle. The
// file may hold any integers, so the far edges are worked out in 64 bits.
QRect CoveredPixels(const ActiveField& field, const QRect& area) {
  const bool singlePixel = std::int64_t{field.s} + field.v < 3;
  const std::int64_t x = std::int64_t{field.x} - area.x();
  const std::int64_t y = std::int64_t{field.y} - area.y();
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(x + (singlePixel ? 1 : field.s), area.width());
  const std::int64_t bottom =
      std::min<std::int64_t>(y + (singlePixel ? 1 : field.v), area.height());
  if (left >= right || top >= bottom) return {};
  return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

}  // namespace

void PaintFields(QPainter& painter, const QRect& area, const std::vector<ActiveField>& fields) {
  for (const ActiveField& field : fields) {
    const QRect covered = CoveredPixels(field, area);
    if (!covered.isEmpty()) painter.fillRect(covered, ColorToQColor(field.color));
  }
}

QPixmap SnapshotWithFields(QScreen& screen, const QRect& area,
                           const std::vector<ActiveField>& fields, const QColor& background,
                           QString* failure) {
  const qreal ratio = screen.devicePixelRatio();
  QImage picture = GrabScreen(screen, area).toImage();
  if (picture.isNull()) {
    if (failure) *failure = ScreenGrabFailure();
    picture = QImage(area.size(), QImage::Format_RGB32);
    picture.fill(background);
  }
  // Fields are in the screen's own pixels, which a picture at ratio 1 paints one for one.
  picture.setDevicePixelRatio(1);
  QPainter painter(&picture);
  PaintFields(painter, area, fields);
  painter.end();
  picture.setDevicePixelRatio(ratio);
  return QPixmap::fromImage(std::move(picture));
}

QString FieldUnder(const std::vector<ActiveField>& fields, QPoint pointer) {
  const std::optional<int> field = NewestFieldAt(fields, pointer);
  return field ? fields[std::size_t(*field)].name : QString();
}

QString PointerReadout(QPoint pointer, const QString& fieldName) {
  // A label breaks its line at a line feed, not at a lone carriage return.
  return QStringLiteral("%1 : %2\n%3").arg(pointer.x()).arg(pointer.y()).arg(fieldName);
}

QString BandReadout(QPoint pointer, QPoint start) {
  const QSize size = DragRectangle(start, pointer).size();
  return QStringLiteral("%1 : %2 ; %3 x %4")
      .arg(pointer.x())
      .arg(pointer.y())
      .arg(size.width())
      .arg(size.height());
}

QPoint ReadoutPlace(QPoint pointer, QSize readout, QSize client) {
  const int left = pointer.x() + 5 + readout.width() < client.width()
                       ? pointer.x() + 5
                       : pointer.x() - readout.width() - 5;
  const int top = pointer.y() + 5 + readout.height() < client.height()
                      ? pointer.y() + 5
                      : pointer.y() - readout.height() - 5;
  return {left, top};
}

QRect DragRectangle(QPoint start, QPoint end) {
  return QRect(QPoint(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
               QPoint(std::max(start.x(), end.x()), std::max(start.y(), end.y())));
}

QRect BandRectangle(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

std::vector<QPoint> BandDots(const QRect& band) {
  std::vector<QPoint> dots;
  if (band.isEmpty()) return dots;
  // Dots on the even diagonals keep the pattern unbroken round the corners.
  const auto dot = [&dots](int x, int y) {
    if (((x + y) & 1) == 0) dots.emplace_back(x, y);
  };
  for (int x = band.left(); x <= band.right(); ++x) {
    dot(x, band.top());
    if (band.bottom() != band.top()) dot(x, band.bottom());
  }
  for (int y = band.top() + 1; y < band.bottom(); ++y) {
    dot(band.left(), y);
    if (band.right() != band.left()) dot(band.right(), y);
  }
  return dots;
}

void DrawBand(QPainter& painter, const QRect& band) {
  const std::vector<QPoint> dots = BandDots(band);
  if (dots.empty()) return;
  painter.save();
  // Black under "not exclusive or" inverts the pixel beneath, so a second drawing undoes the first.
  painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  painter.setPen(QPen(Qt::black, 0));
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.drawPoints(dots.data(), int(dots.size()));
  painter.restore();
}
