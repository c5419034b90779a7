#pragma once
// The help window: the user guide of both programs, with the authors' mail and web links.

#include <QLabel>
#include <QPlainTextEdit>

#include "vcl/Form.h"
#include "vcl/LinkLabel.h"
#include "vcl/StdCtrls.h"

class TForm5 : public TForm {
 public:
  TForm5();

  // The sizeable frame's share of the window's outer size: two 4-pixel borders across, and the
  // borders and a 19-pixel title bar down. The remembered size and the designed sizes are outer
  // sizes; the frame the window system really draws varies and is not known before the window
  // is first shown, so the window counts with this one.
  static constexpr QSize kFrame{8, 27};
  QSize OuterSize() const { return size() + kFrame; }

  QPlainTextEdit* Memo1;
  QLabel* Label1;
  TLinkLabel* LinkLabel1;
  TLinkLabel* LinkLabel2;
  TButton* Button1;

  void Button1Click();
  void FormResize();
};
