#pragma once
// Where the green name box stands: below and to the right of the pointer, clear of the pointer's
// own picture, and on the other side of it where the screen under the pointer ends.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

QPoint NameBoxPlace(QPoint pointer, QSize box, const QRect& screen);
// The same on the screen that holds the pointer, or the nearest one where none does (the pointer
// read just as the screens change); with no screen at all the box stands beside the pointer.
QPoint NameBoxPlace(QPoint pointer, QSize box, const std::vector<QRect>& screens);
