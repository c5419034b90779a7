#pragma once
// The screen overlay's rules that need no window: the fields painted into the snapshot, the field
// under the pointer, the readout's text and place, the dragged rectangle and the dotted band.

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "store/FieldList.h"

class QColor;
class QPainter;
class QScreen;
class TIniFile;

// Paints each field in its colour, later ones over earlier ones, into a picture of an area of the
// desktop in the field list's unit, the picture's pixel (0, 0) being the area's top-left. A field
// covers the pixels x <= px < x + s, y <= py < y + v; a field with
// s + v < 3 is drawn as the one pixel (x, y) whatever its extent, so a nameless position, read as
// all zeros, leaves a black dot at the origin. Any other field that is empty or reversed paints
// nothing, as it can never be under the pointer either.
void PaintFields(QPainter& painter, const QRect& area, const std::vector<ActiveField>& fields);

// A screen as it shows now with every field painted in where it lies, area being the screen's
// pixels in the field list's unit; where the screen cannot be read, the fields over a plain
// background of the given colour, and the reason in failure when one is given. The picture keeps
// the screen's own pixels and its ratio.
QPixmap SnapshotWithFields(QScreen& screen, const QRect& area,
                           const std::vector<ActiveField>& fields, const QColor& background,
                           QString* failure = nullptr);

// The name of the newest field under the pointer, or the empty text.
QString FieldUnder(const std::vector<ActiveField>& fields, QPoint pointer);

// The readout outside a band: the pointer's coordinates, and on a second line the field's name.
QString PointerReadout(QPoint pointer, const QString& fieldName);

// The readout during a band: the pointer's coordinates and the size of the rectangle so far.
QString BandReadout(QPoint pointer, QPoint start);

// Where the readout goes: 5 pixels right of and below the pointer, unless it would then reach the
// client area's right (bottom) edge, in which case it goes as far to the left of (above) it.
QPoint ReadoutPlace(QPoint pointer, QSize readout, QSize client);

// The rectangle between the press and the release pixel, both included.
QRect DragRectangle(QPoint start, QPoint end);

// The pixels that the band between two corners spans: the rectangle between them with the larger
// column and the larger row left out, so corners that share a column or a row span nothing.
QRect BandRectangle(QPoint a, QPoint b);

// The pixels that the band inverts: every other pixel of the band's outline, each pixel once.
std::vector<QPoint> BandDots(const QRect& band);

// Inverts the band's dots; drawing the same band again restores every pixel. Needs a raster
// surface, as only that takes the not-exclusive-or mode.
void DrawBand(QPainter& painter, const QRect& band);
