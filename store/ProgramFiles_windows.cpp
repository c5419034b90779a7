#include "store/ProgramFiles.h"

QString MonitorProgramFileName() { return QStringLiteral("MV.exe"); }
QString SetupProgramFileName() { return QStringLiteral("MVsetup.exe"); }
QString ExecutableFilePattern() { return QStringLiteral("*.exe"); }
