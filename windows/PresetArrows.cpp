#include "windows/PresetArrows.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "windows/FieldRules.h"

QImage PresetArrowImage(int preset) {
  const QPoint way = PresetDirection(preset);

  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 0, 0));
  painter.translate(8, 8);
  // Drawn pointing up, then turned to its direction.
  painter.rotate(std::atan2(way.x(), -way.y()) * 180.0 / M_PI);
  painter.drawPolygon(QPolygonF(
      {{0, -7}, {-5, -1.5}, {-1.5, -1.5}, {-1.5, 6.5}, {1.5, 6.5}, {1.5, -1.5}, {5, -1.5}}));
  return image;
}
