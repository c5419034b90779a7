#pragma once
// The main window: the list of active fields and the way to every other window.

#include "Forms.h"
#include "vcl/Form.h"

class TForm1 : public TForm, public MainWindow {
 public:
  TForm1();

  void Show() override { TForm::Show(); }
  void Hide() override { TForm::Hide(); }
  void ResetSelection() override {}
  int SelectedRow() const override { return -1; }
};
