#include "Unit3.h"

TForm3::TForm3() {}
