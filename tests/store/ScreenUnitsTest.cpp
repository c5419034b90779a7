// The conversion between Qt's device-independent pixels of each screen and the field list's unit,
// physical pixels from the primary screen's top-left corner.

#include <gtest/gtest.h>

#include "store/ScreenUnits.h"

namespace {

// The desktops of the cases, each screen as Qt reports it.
const DesktopUnits kSingle100({{QRect(0, 0, 1600, 1200), 1.0}}, 0);
const DesktopUnits kSingle125({{QRect(0, 0, 1280, 960), 1.25}}, 0);
const DesktopUnits kSingle150({{QRect(0, 0, 1067, 800), 1.5}}, 0);
const DesktopUnits kSingle200({{QRect(0, 0, 800, 600), 2.0}}, 0);
// A 1280 x 1024 screen left of the primary and reaching above it, the primary second in Qt's list.
const DesktopUnits kLeftAbove({{QRect(0, 0, 1280, 1024), 1.0}, {QRect(1280, 200, 1920, 1080), 1.0}},
                              1);
// The primary at 2 (3200 x 1800 physical) with a 1920 x 1080 screen at 1 on its right, and one at
// 1.5 (2400 x 1600 physical) above it.
const DesktopUnits kMixed({{QRect(0, 1600, 1600, 900), 2.0},
                           {QRect(3200, 1600, 1920, 1080), 1.0},
                           {QRect(0, 0, 1600, 1067), 1.5}},
                          0);

TEST(ScreenUnitsTest, ScreenAreasAndBoundsInPhysicalPixelsFromThePrimary) {
  const struct {
    const char* why;
    const DesktopUnits& desktop;
    std::vector<QRect> areas;
    QRect bounds;
  } cases[] = {
      {"scale 1", kSingle100, {QRect(0, 0, 1600, 1200)}, QRect(0, 0, 1600, 1200)},
      {"scale 1.25", kSingle125, {QRect(0, 0, 1600, 1200)}, QRect(0, 0, 1600, 1200)},
      {"scale 1.5, the size rounded by Qt",
       kSingle150,
       {QRect(0, 0, 1600, 1200)},
       QRect(0, 0, 1600, 1200)},
      {"scale 2", kSingle200, {QRect(0, 0, 1600, 1200)}, QRect(0, 0, 1600, 1200)},
      {"a screen left of and above the primary",
       kLeftAbove,
       {QRect(-1280, -200, 1280, 1024), QRect(0, 0, 1920, 1080)},
       QRect(-1280, -200, 3200, 1280)},
      {"mixed scales",
       kMixed,
       {QRect(0, 0, 3200, 1800), QRect(3200, 0, 1920, 1080), QRect(0, -1600, 2400, 1600)},
       QRect(0, -1600, 5120, 3400)},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.desktop.Count(), c.areas.size()) << c.why;
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      EXPECT_EQ(c.desktop.Area(i), c.areas[i]) << c.why << ", screen " << i;
    EXPECT_EQ(c.desktop.Bounds(), c.bounds) << c.why;
  }
}

TEST(ScreenUnitsTest, PositionsBothWays) {
  const struct {
    const char* why;
    const DesktopUnits& desktop;
    std::size_t screen;
    QPointF logical;
    QPoint physical;
  } cases[] = {
      {"scale 1", kSingle100, 0, {400, 300}, {400, 300}},
      {"scale 1.25", kSingle125, 0, {320.8, 240.8}, {401, 301}},
      {"scale 1.5, between Qt's pixels", kSingle150, 0, {267.0 + 1 / 3.0, 200}, {401, 300}},
      {"scale 1.5, the last physical pixel", kSingle150, 0, {1066, 799.333333}, {1599, 1199}},
      {"scale 2", kSingle200, 0, {200, 150}, {400, 300}},
      {"scale 2, the last physical pixel", kSingle200, 0, {799.5, 599.5}, {1599, 1199}},
      {"a screen left of the primary: negative x", kLeftAbove, 0, {0, 0}, {-1280, -200}},
      {"the primary second in Qt's list", kLeftAbove, 1, {1280, 200}, {0, 0}},
      {"mixed: the primary at 2", kMixed, 0, {800, 2050}, {1600, 900}},
      {"mixed: right of the primary at 1", kMixed, 1, {3200 + 10, 1600 + 20}, {3210, 20}},
      {"mixed: above the primary at 1.5", kMixed, 2, {100, 100}, {150, -1450}},
      {"mixed: beyond its own screen, as a window gets it while the button is held",
       kMixed,
       0,
       {1700, 1600},
       {3400, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.desktop.FromLogical(c.screen, c.logical), c.physical) << c.why;
    const QPointF back = c.desktop.ToLogical(c.screen, c.physical);
    EXPECT_NEAR(back.x(), c.logical.x(), 0.001) << c.why;
    EXPECT_NEAR(back.y(), c.logical.y(), 0.001) << c.why;
  }
}

TEST(ScreenUnitsTest, ScreenOfAPosition) {
  const struct {
    const char* why;
    QPoint position;
    std::optional<std::size_t> at;
    std::size_t nearest;
  } cases[] = {
      {"on the primary", {0, 0}, 0, 0},
      {"the primary's last pixel", {3199, 1799}, 0, 0},
      {"the first pixel right of it", {3200, 0}, 1, 1},
      {"above the primary", {2399, -1}, 2, 2},
      {"in the gap below the screen on the right", {4000, 1500}, std::nullopt, 1},
      {"far below everything, nearest the primary", {100, 5000}, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kMixed.ScreenAt(c.position), c.at) << c.why;
    EXPECT_EQ(kMixed.NearestScreen(c.position), c.nearest) << c.why;
  }
}

TEST(ScreenUnitsTest, AnAreaInAScreensOwnPixels) {
  EXPECT_EQ(kSingle200.ToLogical(0, QRect(400, 300, 400, 300)), QRectF(200, 150, 200, 150));
  EXPECT_EQ(kMixed.ToLogical(2, QRect(0, -1600, 300, 150)), QRectF(0, 0, 200, 100));
  EXPECT_EQ(kLeftAbove.ToLogical(0, QRect(-1280, -200, 10, 10)), QRectF(0, 0, 10, 10));
}

TEST(ScreenUnitsTest, NoScreensIsOnePixelAtTheOrigin) {
  const DesktopUnits none({}, 3);
  EXPECT_EQ(none.Bounds(), QRect(0, 0, 1, 1));
  EXPECT_EQ(none.FromLogical(none.Primary(), QPointF(5, 6)), QPoint(5, 6));
}

}  // namespace
