#pragma once
// Where the pointer is, and word from the window system that it has moved, so that the monitor
// program looks at it right then and does nothing while it rests; and the name box beside it. Each
// window system has its own source; the session decides at run time which one serves.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class PointerMoves : public QObject {
  Q_OBJECT
 public:
  // False where the window system does not report the pointer's moves; then the monitor program
  // has to look at the pointer at its polling interval.
  virtual bool Reported() const = 0;

  // Where the pointer is, in the field list's unit (physical pixels from the primary screen's
  // top-left); nothing while this source cannot see it, which is only outside every watched area.
  virtual std::optional<QPoint> Position() const = 0;

  // The areas, in the field list's unit, where the pointer must be seen: a source that sees it
  // only over surfaces of its own puts them there. None while the monitor is paused.
  virtual void Watch(const std::vector<QRect>& areas) = 0;

  // Shows the field's name in the green box beside the pointer, where the pointer is now; an empty
  // name hides it. Each window system has its own way to put a window at a place of the desktop.
  virtual void ShowName(const QString& name) = 0;

 signals:
  // The pointer has moved once or more since the last word; where to is for the caller to ask.
  void Moved();
};

// The source this session offers, or, for the user, why there is none.
struct PointerSource {
  std::unique_ptr<PointerMoves> moves;
  QString refusal;
};
PointerSource MakePointerSource();

// The sources, each in its own file; a source that the session does not offer gives nothing.
std::unique_ptr<PointerMoves> MakeX11PointerMoves();
std::unique_ptr<PointerMoves> MakeLayerShellPointerMoves();
