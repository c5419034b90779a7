#include "Unit5.h"

TForm5::TForm5() {}
