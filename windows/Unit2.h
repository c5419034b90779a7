#pragma once
// The field editor: a field's name, colour, program and rectangle.

#include <QLineEdit>

#include "vcl/Form.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

class TForm2 : public TForm {
 public:
  TForm2();

  QLineEdit* Edit1;  // program
  QLineEdit* Edit2;  // name
  TPanel* Panel1;    // colour swatch
  TSpinEdit* SpinEdit1;
  TSpinEdit* SpinEdit2;
  TSpinEdit* SpinEdit3;
  TSpinEdit* SpinEdit4;
  TButton* Button3;  // OK
};
