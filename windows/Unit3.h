#pragma once
// The screen overlay: a snapshot of the screen with the active fields painted on it.

#include "vcl/Form.h"

class TForm3 : public TForm {
 public:
  TForm3();
};
