// Where the green name box stands beside the pointer, kept on the screen.

#include <gtest/gtest.h>

#include "monitor/NameBoxPlace.h"

namespace {

TEST(NameBoxPlaceTest, StandsBesideThePointerAndOnTheScreen) {
  const QRect screen(0, 0, 800, 600);
  const QSize box(100, 20);
  const struct {
    const char* why;
    QPoint pointer;
    QPoint place;
  } cases[] = {
      {"below and right of the pointer", {100, 100}, {120, 120}},
      {"left of the pointer at the right edge", {750, 100}, {646, 120}},
      {"above the pointer at the bottom edge", {100, 590}, {120, 566}},
      {"above and left in the bottom-right corner", {799, 599}, {695, 575}},
      {"just fits at the right edge", {680, 100}, {700, 120}},
  };
  for (const auto& c : cases) EXPECT_EQ(NameBoxPlace(c.pointer, box, screen), c.place) << c.why;
}

}  // namespace
