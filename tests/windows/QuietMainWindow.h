#pragma once
// A main window for the overlay's tests that only need one to be there.

#include "windows/ProgramState.h"

class QuietMainWindow final : public MainWindow {
 public:
  void Show() override {}
  void Hide() override {}
  void ResetSelection() override {}
  int SelectedRow() const override { return -1; }
  QString SelectedName() const override { return {}; }
};
