#include "windows/DesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

DesktopUnits DesktopNow() {
  std::vector<ScreenScale> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.push_back({screen->geometry(), screen->devicePixelRatio()});
  return DesktopUnits(std::move(screens), ScreenIndex(QGuiApplication::primaryScreen()));
}

std::size_t ScreenIndex(const QScreen* screen) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  qsizetype index = screens.indexOf(const_cast<QScreen*>(screen));
  if (index < 0) index = screens.indexOf(QGuiApplication::primaryScreen());
  return std::size_t(std::max<qsizetype>(index, 0));
}

std::size_t ScreenIndexOf(const QWidget& window) { return ScreenIndex(window.screen()); }
