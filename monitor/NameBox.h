#pragma once
// The green box beside the pointer with the name of the field the pointer is in. It never takes
// the focus or a click: the user works on in the window under it.

#include <QLabel>

class NameBox : public QLabel {
 public:
  NameBox();
  // pointer: in the coordinates of the whole desktop; the box stays on the primary screen.
  void ShowBeside(const QString& name, QPoint pointer);
  // The box with this name as it shows, for a window system that lets a program place only
  // surfaces of its own.
  QImage Picture(const QString& name);
};
