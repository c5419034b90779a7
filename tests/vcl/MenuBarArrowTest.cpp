// A menu bar's overflow arrow, read only when it is first drawn: read no sooner, and still the
// style's own arrow at every scale.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "tests/support/StyleForTheTest.h"
#include "windows/vcl/Application.h"
#include "windows/vcl/MenuBarArrow.h"

namespace {

constexpr QStyle::StandardPixmap kArrow = QStyle::SP_ToolBarHorizontalExtensionButton;

QStyle* Fusion() { return QStyleFactory::create(QStringLiteral("Fusion")); }

// Fusion, counting how often it is asked for the arrow.
class ArrowCountingStyle final : public QProxyStyle {
 public:
  ArrowCountingStyle() : QProxyStyle(Fusion()) {}
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which == kArrow) ++arrowsRead;
    return QProxyStyle::standardIcon(which, option, widget);
  }
  mutable int arrowsRead = 0;
};

struct ScaleCase {
  const char* name;
  qreal ratio;
};

class MenuBarArrowAtScale : public ::testing::TestWithParam<ScaleCase> {};

// Run also on a desktop with a screen at scale 2 beside one at scale 1, where Qt's own ratio for
// the application is 2 whatever the ratio asked.
TEST_P(MenuBarArrowAtScale, IsTheBaseStylesArrow) {
  const qreal ratio = GetParam().ratio;
  const std::unique_ptr<QStyle> fusion(Fusion());
  const std::unique_ptr<QStyle> deferring(WithMenuBarArrowReadWhenDrawn(Fusion()));
  const QIcon expected = fusion->standardIcon(kArrow);
  const QIcon arrow = deferring->standardIcon(kArrow);
  const QPixmap expectedPixmap = expected.pixmap(QSize(16, 16), ratio);
  ASSERT_FALSE(expectedPixmap.isNull());
  const QPixmap pixmap = arrow.pixmap(QSize(16, 16), ratio);
  EXPECT_EQ(pixmap.toImage(), expectedPixmap.toImage());
  EXPECT_EQ(pixmap.devicePixelRatio(), expectedPixmap.devicePixelRatio());
  EXPECT_EQ(arrow.actualSize(QSize(16, 16)), expected.actualSize(QSize(16, 16)));
  EXPECT_EQ(arrow.availableSizes(), expected.availableSizes());
}

INSTANTIATE_TEST_SUITE_P(Table, MenuBarArrowAtScale,
                         ::testing::Values(ScaleCase{"scale_1", 1.0}, ScaleCase{"scale_1_5", 1.5},
                                           ScaleCase{"scale_2", 2.0}),
                         [](const auto& info) { return info.param.name; });

TEST(MenuBarArrow, IsReadWhenAMenuBarTooNarrowForItsMenusFirstShowsIt) {
  TApplication application{"/opt/mivok/MVsetup", {}};
  auto* counting = new ArrowCountingStyle;
  const StyleForTheTest style(WithMenuBarArrowReadWhenDrawn(counting));
  QWidget window;
  auto* bar = new QMenuBar(&window);
  for (const char* title : {"&Soubor", "&Možnosti", "&Nápověda", "&Okna", "&Úpravy"})
    bar->addMenu(QString::fromUtf8(title));
  EXPECT_EQ(counting->arrowsRead, 0);

  bar->setGeometry(0, 0, 90, bar->sizeHint().height());
  window.resize(90, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(overflow, nullptr);
  ASSERT_TRUE(overflow->isVisible());
  overflow->grab();
  EXPECT_GT(counting->arrowsRead, 0);
}

}  // namespace
