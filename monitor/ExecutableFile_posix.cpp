#include "monitor/ProgramStart.h"

// The execute permission: a script with it runs by its #! line, a document without it opens.
bool RunsAsProgram(const QFileInfo& file) { return file.isExecutable(); }
