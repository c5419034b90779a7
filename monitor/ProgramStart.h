#pragma once
// Starting a field's program: an executable file runs with the text's arguments in its own folder,
// any other file opens with the desktop's default application. Never through a shell, so nothing
// in the text is taken for a command.

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>

// One process to start, detached from the monitor program, or one file to open.
struct LaunchCommand {
  enum class Way {
    Run,   // `program` runs with `arguments` in `workingDirectory`
    Open,  // `program` is a file that the desktop's default application opens
  };
  Way way = Way::Run;
  QString program;
  QStringList arguments;
  QString workingDirectory;
  friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

// Starts processes; tests put one in that only records what would start.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Nothing when the program has started or the file has gone to its application; otherwise
  // why not, in the words of a notice (see StartFailure).
  virtual std::optional<QString> StartDetached(const LaunchCommand& command) = 0;
};

// The reasons that every system gives alike, as a notice ends with them.
namespace StartFailure {
QString Missing();        // the file, or a folder on its path, is not there
QString Denied();         // the user may not run or open it
QString NotAProgram();    // it is no program this system runs
QString NoApplication();  // no application opens a file of its kind
QString Other(int code, const QString& systemText);
}  // namespace StartFailure

// Whether the file starts as a program with its arguments (else it opens with the default
// application): by the system's own mark of an executable.
bool RunsAsProgram(const QFileInfo& file);

// What a field's program text starts; nothing when the text names no existing file. A relative
// path counts from `folder`, the folder of the two programs. The arguments of a program are
// split as QProcess::splitCommand splits them; a file that opens is opened by its path alone,
// and its arguments are dropped.
std::optional<LaunchCommand> CommandForProgramText(const QString& programText,
                                                   const QString& folder);

// The notice when a field's file did not open, after it had gone to the opener.
QString OpenFailureMessage(const QString& fieldName, const QString& file, const QString& why);

// Starts the field's program, a relative path counted from `folder`; the message for the log and
// the notice when that fails, nothing otherwise.
std::optional<QString> StartFieldProgram(const QString& fieldName, const QString& programText,
                                         const QString& folder, Launcher& launcher);
