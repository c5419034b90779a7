#include "monitor/ProgramStart.h"

// The kinds that CreateProcess runs as they are: programs, and screen savers (".scr", started with
// "/s"). A batch file is not among them: it runs in the command interpreter, which would read
// the arguments as commands; it opens like a document, by the shell, without them.
bool RunsAsProgram(const QFileInfo& file) {
  const QString suffix = file.suffix().toLower();
  return suffix == u"exe" || suffix == u"com" || suffix == u"scr";
}
