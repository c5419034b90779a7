#include "monitor/ProgramStart.h"

#include <QFileInfo>
#include <QProcess>

#include "store/ProgramText.h"

bool DetachedProcessLauncher::StartDetached(const LaunchCommand& command) {
  return QProcess::startDetached(command.program, command.arguments, command.workingDirectory);
}

std::optional<LaunchCommand> CommandForProgramText(const QString& programText,
                                                   const QString& folder) {
  const std::optional<ProgramText> split = SplitProgramText(programText, folder);
  if (!split) return std::nullopt;
  // Absolute, so that the process's own working folder cannot change which file starts.
  const QFileInfo file(split->file);
  if (!file.isExecutable()) return OpenWithDefaultApplication(file.absoluteFilePath());
  return LaunchCommand{file.absoluteFilePath(), QProcess::splitCommand(split->arguments),
                       file.absolutePath()};
}

std::optional<QString> StartFieldProgram(const QString& fieldName, const QString& programText,
                                         const QString& folder, Launcher& launcher) {
  const std::optional<LaunchCommand> command = CommandForProgramText(programText, folder);
  if (!command)
    return QStringLiteral("Pole „%1“: program „%2“ nelze spustit, soubor neexistuje.")
        .arg(fieldName, programText);
  if (!launcher.StartDetached(*command))
    return QStringLiteral("Pole „%1“: program „%2“ se nepodařilo spustit.")
        .arg(fieldName, command->program);
  return std::nullopt;
}
