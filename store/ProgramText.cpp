#include "store/ProgramText.h"

#include <QFileInfo>

std::optional<ProgramText> SplitProgramText(const QString& program) {
  for (qsizetype length = 1; length <= program.size(); ++length) {
    if (length < program.size() && program[length] != u' ') continue;
    if (QFileInfo(program.first(length)).isFile())
      return ProgramText{program.first(length),
                         program.sliced(std::min(length + 1, program.size()))};
  }
  return std::nullopt;
}

bool ProgramExists(const QString& program) { return SplitProgramText(program).has_value(); }
