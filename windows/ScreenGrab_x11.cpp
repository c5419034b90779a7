#include <QScreen>

#include "windows/ScreenGrab.h"

// Qt reads the screen's part of the X server's root window; on Wayland it gives a null pixmap.
QPixmap GrabScreen(QScreen& screen, const QRect&) { return screen.grabWindow(0); }
