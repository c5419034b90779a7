#pragma once
// Colours as the program stores them: 0x00BBGGRR, red in the low byte.

#include <QColor>

QColor ColorToQColor(int color);
int QColorToColor(const QColor& color);
