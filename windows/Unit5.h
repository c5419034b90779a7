#pragma once
// The help window: the user guide of both programs.

#include "vcl/Form.h"

class TForm5 : public TForm {
 public:
  TForm5();
};
