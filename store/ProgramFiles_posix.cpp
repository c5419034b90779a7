#include "store/ProgramFiles.h"

// Executables carry no extension here: any file may be one.
QString MonitorProgramFileName() { return QStringLiteral("MV"); }
QString SetupProgramFileName() { return QStringLiteral("MVsetup"); }
QString ExecutableFilePattern() { return QStringLiteral("*"); }
