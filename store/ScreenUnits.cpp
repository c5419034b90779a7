#include "store/ScreenUnits.h"

#include <cmath>
#include <limits>

namespace {

// Qt rounds a screen's size in device-independent pixels, so at a ratio that is no integer two
// physical sizes can give the same one (1600 and 1601 at 1.5 both give 1067). The nearest to size
// x ratio is taken, the even one on a tie, as screens are made with even sizes.
int PhysicalExtent(int logical, qreal ratio) { return int(std::nearbyint(logical * ratio)); }

QRect PhysicalArea(const ScreenScale& screen) {
  return QRect(screen.geometry.topLeft(),
               QSize(PhysicalExtent(screen.geometry.width(), screen.ratio),
                     PhysicalExtent(screen.geometry.height(), screen.ratio)));
}

}  // namespace

DesktopUnits::DesktopUnits(std::vector<ScreenScale> screens, std::size_t primary)
    : m_screens(std::move(screens)), m_primary(primary) {
  if (m_screens.empty()) m_screens.push_back({QRect(0, 0, 1, 1), 1.0});
  if (m_primary >= m_screens.size()) m_primary = 0;
  for (ScreenScale& screen : m_screens)
    if (!(screen.ratio > 0)) screen.ratio = 1.0;
  for (const ScreenScale& screen : m_screens) m_areas.push_back(PhysicalArea(screen));
}

QRect DesktopUnits::Area(std::size_t screen) const {
  return m_areas[screen].translated(-m_areas[m_primary].topLeft());
}

QRect DesktopUnits::Bounds() const {
  QRect bounds;
  for (std::size_t i = 0; i < m_areas.size(); ++i) bounds |= Area(i);
  return bounds;
}

std::optional<std::size_t> DesktopUnits::ScreenAt(QPoint position) const {
  for (std::size_t i = 0; i < m_areas.size(); ++i)
    if (Area(i).contains(position)) return i;
  return std::nullopt;
}

std::size_t DesktopUnits::NearestScreen(QPoint position) const {
  if (const std::optional<std::size_t> screen = ScreenAt(position)) return *screen;
  std::size_t nearest = m_primary;
  long long best = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < m_areas.size(); ++i) {
    const QRect area = Area(i);
    const long long dx = std::max({area.left() - position.x(), position.x() - area.right(), 0});
    const long long dy = std::max({area.top() - position.y(), position.y() - area.bottom(), 0});
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = i;
    }
  }
  return nearest;
}

QPoint DesktopUnits::FromLogical(std::size_t screen, QPointF logical) const {
  const QPointF origin = m_screens[screen].geometry.topLeft();
  const QPointF physical = origin + (logical - origin) * m_screens[screen].ratio;
  return QPoint(int(std::floor(physical.x() + 0.5)), int(std::floor(physical.y() + 0.5))) -
         m_areas[m_primary].topLeft();
}

QPointF DesktopUnits::ToLogical(std::size_t screen, QPoint position) const {
  const QPointF origin = m_screens[screen].geometry.topLeft();
  return origin + QPointF(position + m_areas[m_primary].topLeft() - origin.toPoint()) /
                      m_screens[screen].ratio;
}

QRectF DesktopUnits::ToLogical(std::size_t screen, const QRect& area) const {
  return QRectF(ToLogical(screen, area.topLeft()), QSizeF(area.size()) / m_screens[screen].ratio);
}
