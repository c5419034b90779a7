#pragma once
// The screen of a Wayland desktop, where Qt reads nothing: what the Linux grab turns to there.

#include <QPixmap>
#include <QString>

class QScreen;

// The output as it shows now, in its own pixels with the screen's pixel ratio; a null pixmap and
// the reason, in words for the overlay's readout, where the desktop gives none.
QPixmap GrabWaylandOutput(QScreen& screen, QString* failure);
