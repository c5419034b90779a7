#include "Unit1.h"

TForm1::TForm1() {}
