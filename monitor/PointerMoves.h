#pragma once
// Word from the window system that the pointer has moved, so that the monitor program looks at it
// right then and does nothing while it rests.

#include <QObject>
#include <memory>

class PointerMoves : public QObject {
  Q_OBJECT
 public:
  // False where the window system does not report the pointer's moves; then the monitor program
  // has to look at the pointer at its polling interval.
  virtual bool Reported() const = 0;

 signals:
  // The pointer has moved once or more since the last word; where to is for the caller to ask.
  void Moved();
};

// The window system's own.
std::unique_ptr<PointerMoves> MakePointerMoves();
