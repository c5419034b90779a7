#include "monitor/NameBoxPlace.h"

#include <algorithm>

namespace {
// The usual pointer picture is 16 pixels high; the box starts below and right of it, so that it
// covers neither the pointer nor the pixels right at its tip.
constexpr int kBelowPointer = 20;
constexpr int kBeforePointer = 4;
}  // namespace

QPoint NameBoxPlace(QPoint pointer, QSize box, const QRect& screen) {
  int x = pointer.x() + kBelowPointer;
  int y = pointer.y() + kBelowPointer;
  if (x + box.width() > screen.x() + screen.width()) x = pointer.x() - kBeforePointer - box.width();
  if (y + box.height() > screen.y() + screen.height())
    y = pointer.y() - kBeforePointer - box.height();
  return {std::max(x, screen.x()), std::max(y, screen.y())};
}

QPoint NameBoxPlace(QPoint pointer, QSize box, const std::vector<QRect>& screens) {
  const QRect* nearest = nullptr;
  long long best = 0;
  for (const QRect& screen : screens) {
    const long long dx = std::max({screen.left() - pointer.x(), pointer.x() - screen.right(), 0});
    const long long dy = std::max({screen.top() - pointer.y(), pointer.y() - screen.bottom(), 0});
    if (!nearest || dx * dx + dy * dy < best) {
      nearest = &screen;
      best = dx * dx + dy * dy;
    }
  }
  return NameBoxPlace(pointer, box, nearest ? *nearest : QRect(pointer, box));
}
