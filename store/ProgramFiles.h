#pragma once
// The file names of the pair's two programs, which each looks for beside itself: the settings
// program starts the monitor program at log-on, the monitor program starts the settings program
// when there is no field to watch.

#include <QString>

QString MonitorProgramFileName();  // "MV" on Linux, "MV.exe" on Windows
QString SetupProgramFileName();    // "MVsetup" on Linux, "MVsetup.exe" on Windows
// The name pattern of executable files in a file dialog's filter.
QString ExecutableFilePattern();
