#pragma once
// The unit of the field list's rectangles: physical pixels of the whole desktop, counted from the
// primary screen's top-left corner, as the monitor program reads the pointer. Qt gives each screen
// in device-independent pixels instead, scaled by the screen's device pixel ratio; these rules
// convert between the two for every screen of the desktop.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <optional>
#include <vector>

// One screen as Qt gives it: its geometry in device-independent pixels and its device pixel
// ratio. Qt keeps a screen's top-left corner where the desktop's pixels put it and divides only
// its size by the ratio, so screens of different ratios neither overlap nor leave gaps in the
// desktop's pixels, however their geometries lie.
struct ScreenScale {
  QRect geometry;
  qreal ratio = 1.0;
};

class DesktopUnits {
 public:
  // primary indexes screens; a desktop without screens is one screen of 1 x 1 at the origin.
  DesktopUnits(std::vector<ScreenScale> screens, std::size_t primary);

  std::size_t Count() const { return m_screens.size(); }
  std::size_t Primary() const { return m_primary; }
  // The screen's pixels in the file's unit.
  QRect Area(std::size_t screen) const;
  // The smallest rectangle that holds every screen, in the file's unit.
  QRect Bounds() const;
  // The primary screen's top-left in the desktop's pixels, where the field list's unit begins.
  QPoint Origin() const { return m_areas[m_primary].topLeft(); }
  qreal Ratio(std::size_t screen) const { return m_screens[screen].ratio; }
  // The screen that holds the position, if any.
  std::optional<std::size_t> ScreenAt(QPoint position) const;
  // The screen that holds the position, or else the nearest one.
  std::size_t NearestScreen(QPoint position) const;

  // A position in device-independent pixels, scaled as the given screen scales it (a window on
  // that screen gets every pointer position so, even one beyond the screen's edge), as the
  // physical pixel it stands for, in the file's unit.
  QPoint FromLogical(std::size_t screen, QPointF logical) const;
  // The reverse: where a pixel of the file's unit lies in the screen's device-independent pixels.
  QPointF ToLogical(std::size_t screen, QPoint position) const;
  QRectF ToLogical(std::size_t screen, const QRect& area) const;

 private:
  std::vector<ScreenScale> m_screens;
  std::vector<QRect> m_areas;  // in the desktop's pixels, before the primary's corner is taken off
  std::size_t m_primary = 0;
};
