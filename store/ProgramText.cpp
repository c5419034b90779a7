#include "store/ProgramText.h"

#include <QDir>
#include <QFileInfo>

std::optional<ProgramText> SplitProgramText(const QString& program, const QString& folder) {
  const QDir programs(folder);
  for (qsizetype length = 1; length <= program.size(); ++length) {
    if (length < program.size() && program[length] != u' ') continue;
    // An absolute path stays as it is.
    const QString file = programs.filePath(program.first(length));
    if (QFileInfo(file).isFile())
      return ProgramText{file, program.sliced(std::min(length + 1, program.size()))};
  }
  return std::nullopt;
}

bool ProgramExists(const QString& program, const QString& folder) {
  return SplitProgramText(program, folder).has_value();
}
