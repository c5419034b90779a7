#pragma once
// Where the green name box stands: below and to the right of the pointer, clear of the pointer's
// own picture, and on the other side of it where the screen ends.

#include <QPoint>
#include <QRect>
#include <QSize>

QPoint NameBoxPlace(QPoint pointer, QSize box, const QRect& screen);
