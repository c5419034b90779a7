#pragma once
// The small red arrows on the field editor's preset buttons, painted at start-up rather than kept
// as image files.

#include <QImage>

// The arrow of preset 0..7 (the buttons row by row, without the middle), 16 x 16 pixels on a
// transparent ground, pointing from the middle of the grid to the preset's own place.
QImage PresetArrowImage(int preset);
