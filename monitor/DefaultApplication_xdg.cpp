#include "monitor/ProgramStart.h"

// xdg-open takes one file and hands it to the application the desktop has chosen for its type.
LaunchCommand OpenWithDefaultApplication(const QString& file) {
  return {QStringLiteral("xdg-open"), {file}, {}};
}
