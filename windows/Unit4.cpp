#include "Unit4.h"

TForm4::TForm4() {}
