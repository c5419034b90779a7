#include <windows.h>

#include <QImage>
#include <QRect>
#include <QScreen>

#include "windows/ScreenGrab.h"

// The desktop's device context has its origin at the primary screen's top-left, as the area has;
// Qt runs the program aware of each monitor's scale, so the copy is in the screen's own pixels.
QPixmap GrabScreen(QScreen& screen, const QRect& area) {
  const int width = area.width();
  const int height = area.height();
  HDC screenDc = GetDC(nullptr);
  if (!screenDc) return {};
  HDC memoryDc = CreateCompatibleDC(screenDc);
  HBITMAP bitmap = CreateCompatibleBitmap(screenDc, width, height);
  QImage image;
  if (memoryDc && bitmap) {
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    const bool copied =
        BitBlt(memoryDc, 0, 0, width, height, screenDc, area.x(), area.y(), SRCCOPY);
    SelectObject(memoryDc, previous);
    if (copied) image = QImage::fromHBITMAP(bitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memoryDc) DeleteDC(memoryDc);
  ReleaseDC(nullptr, screenDc);
  if (image.isNull()) return {};
  QPixmap shot = QPixmap::fromImage(std::move(image));
  shot.setDevicePixelRatio(screen.devicePixelRatio());
  return shot;
}

QString ScreenGrabFailure() {
  return QStringLiteral("Snímek obrazovky chybí: systém Windows jej nedal.");
}

// Hiding a window takes it off the screen before ShowWindow returns.
void WaitUntilOffScreen(const std::vector<const QWidget*>&) {}

// Qt runs the program aware of each monitor's scale, so the position is in physical pixels, from
// the primary screen's top-left.
std::optional<QPoint> PhysicalPointer() {
  POINT pointer;
  if (!GetCursorPos(&pointer)) return std::nullopt;
  return QPoint(pointer.x, pointer.y);
}
