#pragma once
// Starting a field's program: an executable file runs with the text's arguments in its own folder,
// any other file opens with the desktop's default application. Never through a shell, so nothing
// in the text is taken for a command.

#include <QString>
#include <QStringList>
#include <optional>

// One process to start, detached from the monitor program.
struct LaunchCommand {
  QString program;
  QStringList arguments;
  QString workingDirectory;
  friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

// Starts processes; tests put one in that only records what would start.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // False when the process could not be started.
  virtual bool StartDetached(const LaunchCommand& command) = 0;
};

class DetachedProcessLauncher final : public Launcher {
 public:
  bool StartDetached(const LaunchCommand& command) override;
};

// What a field's program text starts; nothing when the text names no existing file. A relative
// path counts from `folder`, the folder of the two programs. The arguments of an executable are
// split as QProcess::splitCommand splits them; a file that is not executable opens by its path
// alone, and its arguments are dropped.
std::optional<LaunchCommand> CommandForProgramText(const QString& programText,
                                                   const QString& folder);

// The command that opens the file with the desktop's default application.
LaunchCommand OpenWithDefaultApplication(const QString& file);

// Starts the field's program, a relative path counted from `folder`; the message for the system
// log when that fails, nothing otherwise.
std::optional<QString> StartFieldProgram(const QString& fieldName, const QString& programText,
                                         const QString& folder, Launcher& launcher);
