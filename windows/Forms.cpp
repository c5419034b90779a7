#include "Forms.h"

ProgramWide Program;
