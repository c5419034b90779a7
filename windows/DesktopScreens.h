#pragma once
// The desktop's screens as Qt gives them now, for the rules that convert between them and the
// field list's unit.

#include "store/ScreenUnits.h"

class QScreen;
class QWidget;

// Every screen in Qt's order, the primary marked.
DesktopUnits DesktopNow();
// The index in DesktopNow() of a screen, or of the primary screen when it is none of them.
std::size_t ScreenIndex(const QScreen* screen);
// The index of the screen a window is on.
std::size_t ScreenIndexOf(const QWidget& window);
