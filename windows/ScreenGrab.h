#pragma once
// Reading the screen's pixels, which each window system allows in its own way.

#include <QPixmap>

// The primary display as it shows at this moment, in its own pixels, with the pixel ratio set so
// that the picture spans the display's size in Qt's device-independent pixels. A null pixmap where
// the system lets no program read the screen (a Wayland session, for one).
QPixmap GrabPrimaryScreen();
