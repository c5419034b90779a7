#pragma once
// The help window: the user guide of both programs, with the authors' mail and web links.

#include <QLabel>
#include <QTextEdit>

#include "windows/ProgramState.h"
#include "windows/vcl/Form.h"
#include "windows/vcl/LinkLabel.h"
#include "windows/vcl/StdCtrls.h"

class TForm5 : public TForm {
 public:
  explicit TForm5(ProgramState& state);

  // The remembered size and the designed sizes are outer sizes.
  static constexpr QSize kFrame = kSizeableFrame;
  QSize OuterSize() const { return size() + kFrame; }

  QTextEdit* Memo1;
  QLabel* Label1;
  TLinkLabel* LinkLabel1;
  TLinkLabel* LinkLabel2;
  TButton* Button1;

  void Button1Click();
  void FormResize();

 private:
  ProgramState& m_state;
};
