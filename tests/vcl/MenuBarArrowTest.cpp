// A menu bar's overflow arrow, read only when it is drawn, is still the style's own arrow.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "windows/vcl/Application.h"

namespace {

QImage ArrowOf(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

TEST(MenuBarArrow, AMenuBarTooNarrowForItsMenusShowsTheStylesArrow) {
  TApplication application{"/opt/mivok/MVsetup", {}};
  QWidget window;
  auto* bar = new QMenuBar(&window);
  for (const char* title : {"&Soubor", "&Možnosti", "&Nápověda", "&Okna", "&Úpravy"})
    bar->addMenu(QString::fromUtf8(title));
  bar->setGeometry(0, 0, 90, bar->sizeHint().height());
  window.resize(90, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(overflow, nullptr);
  EXPECT_TRUE(overflow->isVisible());
  // The widget tests run in Qt's Fusion style, whose arrow is the common one.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  const QImage expected = ArrowOf(fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
  ASSERT_FALSE(expected.isNull());
  EXPECT_EQ(ArrowOf(overflow->icon()), expected);
}

}  // namespace
