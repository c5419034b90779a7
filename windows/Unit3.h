#pragma once
// The screen overlay: the active fields painted on a snapshot of the screen, to preview them with a
// readout under the pointer or to draw a field's rectangle with the mouse for the field editor.

#include <QPoint>
#include <QRect>
#include <optional>

#include "store/FieldList.h"
#include "windows/ProgramState.h"
#include "windows/vcl/Form.h"

class BandSurface;
class QLabel;

// The window an area is drawn for, the field editor, as the overlay knows it: it takes the drawn
// rectangle, and comes back when the overlay closes in area-selection mode.
class AreaRequester {
 public:
  virtual void TakeDrawnArea(const QRect& area) = 0;
  virtual void ComeBackFromOverlay() = 0;

 protected:
  ~AreaRequester() = default;
};

// The overlay covers the primary display exactly, so a position in it is a position on the screen.
// Positions, and so the rectangles the editor stores, are in Qt's device-independent pixels: on a
// scaled display one of them spans several of the display's own pixels, as in the screen size that
// the editor's limits use and as a program unaware of the scale sees the pointer. The snapshot
// keeps the display's own pixels, so it stays sharp.
class TForm3 : public TForm {
 public:
  explicit TForm3(ProgramState& state);

  // Set once at start-up, before the overlay is first shown in area-selection mode.
  void SetAreaRequester(AreaRequester* requester) { m_requester = requester; }

  QLabel* Image1;  // the snapshot, at the top-left corner, unscaled
  QLabel* Label1;  // the readout

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  void FormKeyDown(QKeyEvent& key);
  void Image1MouseDown(Qt::MouseButtons held, QPoint pos);
  void Image1MouseMove(QPoint pos);
  void Image1MouseUp(QPoint pos);
  void Label1MouseMove(QPoint pos);

  void PlaceReadout(QPoint pointer);
  void SetReadout(const QString& text);
  // The band on the screen is only ever the one from the press to the pointer's newest position.
  void EraseBand();
  void DrawBand(QPoint a, QPoint b);

  BandSurface* m_surface;
  bool m_dragging = false;
  QPoint m_start;  // the press that began the band; after a release, the rectangle's top left
  std::optional<QRect> m_band;  // the band drawn now, if any
  unsigned m_moves = 0;         // pointer moves handled so far
  FieldRectangles m_fieldRectangles;  // what the readout names, kept while the file is unchanged
  ProgramState& m_state;
  AreaRequester* m_requester = nullptr;
};
