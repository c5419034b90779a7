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
