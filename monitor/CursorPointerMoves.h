#pragma once
// A pointer source whose window system tells the pointer's place anywhere on the desktop (X11,
// Windows): Qt's cursor gives it, and the name box is a window of our own put beside it.

#include <memory>

#include "monitor/NameBox.h"
#include "monitor/PointerMoves.h"

class CursorPointerMoves : public PointerMoves {
 public:
  std::optional<QPoint> Position() const override;
  // Such a window system gives the pointer wherever it is: there is nothing to put over the areas.
  void Watch(const std::vector<QRect>&) override {}
  void ShowName(const QString& name) override;

 private:
  // Made when first shown: a widget made at start would cost the resident memory of Qt's widget
  // machinery in a program that may never show it.
  std::unique_ptr<NameBox> m_nameBox;
};
