#pragma once
// The about window: the logo, a short centred text and an OK button.

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

#include "vcl/Form.h"
#include "vcl/StdCtrls.h"

class TForm6 : public TForm {
 public:
  TForm6();

  // The fixed frame's share of the window's outer size 218 x 181: two 3-pixel borders across, and
  // the borders and a 19-pixel title bar down.
  static constexpr QSize kFrame{6, 25};

  QLabel* Image2;
  QFrame* Panel1;
  QPlainTextEdit* Memo1;
  TButton* Button1;

  void Button1Click();
};
