#pragma once
// The screen of a Wayland desktop, where Qt reads nothing: what the Linux grab turns to there.

#include <QPixmap>
#include <QString>
#include <optional>

class QScreen;

// The output as it shows now, in its own pixels with the screen's pixel ratio; a null pixmap and
// the reason, in words for the overlay's readout, where the desktop gives none. KWin's own
// screenshot service, where the session has KWin: nothing elsewhere.
std::optional<QPixmap> GrabKWinOutput(QScreen& screen, QString* failure);
// grim, for the wlroots compositors.
QPixmap GrabGrimOutput(QScreen& screen, QString* failure);
