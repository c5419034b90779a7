#pragma once
// Reading the screen's pixels, which each window system allows in its own way.

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

class QRect;
class QScreen;
class QWidget;

// A screen as it shows at this moment, in its own pixels, with the pixel ratio set so that the
// picture spans the screen's size in Qt's device-independent pixels; area is the screen's pixels
// in the desktop's, counted from the primary screen's top-left. A null pixmap where the system
// lets no program read the screen (a Wayland session, for one).
QPixmap GrabScreen(QScreen& screen, const QRect& area);
// Why the last GrabScreen gave a null pixmap, in words for the overlay's readout.
QString ScreenGrabFailure();

// Waits, a few hundred milliseconds at most, until the windows just hidden are gone from the
// screen, frames and all, so that a snapshot taken next does not hold them.
void WaitUntilOffScreen(const std::vector<const QWidget*>& hidden);

// Where the pointer is, in the screens' own pixels from the desktop's origin, read from the window
// system itself: Qt's positions are in its device-independent pixels, which at a scale such as 2
// cannot name every physical pixel. Nothing where the system does not tell.
std::optional<QPoint> PhysicalPointer();
