#pragma once
// The general settings dialog: the monitor program's settings and the autostart entry.

#include "vcl/Form.h"

class TForm4 : public TForm {
 public:
  TForm4();
};
