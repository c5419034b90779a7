#pragma once
// The about window.

#include "vcl/Form.h"

class TForm6 : public TForm {
 public:
  TForm6();
};
