// posix_spawn, not fork: a fork copies the monitor's page tables, which with Qt and the X
// libraries takes some 20 ms before the program even begins; a spawn does not. A child is the
// monitor's to reap: each is watched by a pidfd and reaped when it ends, so that none lingers as
// a zombie. The desktop's opener (xdg-open) is watched the same way for its exit code, which says
// whether an application took the file.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "monitor/SystemLauncher.h"

namespace {

QString Reason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return StartFailure::Missing();
    case EACCES:
    case EPERM:
      return StartFailure::Denied();
    case ENOEXEC:
      return StartFailure::NotAProgram();
    default:
      return StartFailure::Other(error, QString::fromLocal8Bit(std::strerror(error)));
  }
}

// Why xdg-open did not open the file, by its exit code.
QString OpenerFailure(int exitCode) {
  switch (exitCode) {
    case 2:
      return StartFailure::Missing();
    case 3:
    case 4:
      return StartFailure::NoApplication();
    default:
      return QStringLiteral("otevírání skončilo chybou %1").arg(exitCode);
  }
}

// The spawn's settings, each made and freed once with the spawn.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

class PosixLauncher final : public SystemLauncher {
 public:
  ~PosixLauncher() override {
    // Programs that still run go on running; only the watch ends.
    for (auto& [pid, child] : m_children)
      if (child.pidfd >= 0) close(child.pidfd);
  }

  std::optional<QString> StartDetached(const LaunchCommand& command) override {
    ReapUnwatched();
    const bool open = command.way == LaunchCommand::Way::Open;
    const QByteArray program =
        open ? QByteArrayLiteral("xdg-open") : QFile::encodeName(command.program);
    std::vector<QByteArray> arguments = {program};
    if (open) arguments.push_back(QFile::encodeName(command.program));
    for (const QString& argument : command.arguments) arguments.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnSettings spawn;
    const QByteArray folder = QFile::encodeName(command.workingDirectory);
    if (!folder.isEmpty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.constData());
    if (open) {
      // The opener's words are no one's; a program started for a field writes where MV writes.
      posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_adddup2(&spawn.actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // Nothing of the monitor's own (its X connections, its files) passes to the program.
    posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);
    // Its own session, as a program started from the desktop has; no signal blocked or caught
    // as the monitor has them.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &all);
    posix_spawnattr_setflags(&spawn.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error =
        open ? posix_spawnp(&pid, argv[0], &spawn.actions, &spawn.attributes, argv.data(), environ)
             : posix_spawn(&pid, argv[0], &spawn.actions, &spawn.attributes, argv.data(), environ);
    if (error != 0) return open ? StartFailure::NoApplication() : Reason(error);
    Watch(pid, open ? std::optional<QString>(command.program) : std::nullopt);
    return std::nullopt;
  }

 private:
  struct Child {
    int pidfd = -1;  // -1 where the kernel has no pidfd: then reaped at the next start
    std::unique_ptr<QSocketNotifier> ended;
    std::optional<QString> opened;  // the file, for an opener
    QString field;
  };

  void Watch(pid_t pid, std::optional<QString> opened) {
    Child& child = m_children[pid];
    child.opened = std::move(opened);
    child.field = m_field;
    // By the system call: the C library's own wrapper is newer than some that MV runs on.
    child.pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (child.pidfd < 0) return;
    child.ended = std::make_unique<QSocketNotifier>(child.pidfd, QSocketNotifier::Read);
    connect(child.ended.get(), &QSocketNotifier::activated, this, [this, pid] { Reap(pid); });
  }

  // True when the child has ended and is gone.
  bool Reap(pid_t pid) {
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    if (reaped == 0) return false;  // a pidfd reads as ready only at the end; still, be sure
    const auto found = m_children.find(pid);
    if (found == m_children.end()) return true;
    Child child = std::move(found->second);
    m_children.erase(found);
    if (child.pidfd >= 0) {
      // Reaped from the notifier's own signal: it goes once that has returned.
      child.ended->setEnabled(false);
      child.ended.release()->deleteLater();
      close(child.pidfd);
    }
    if (reaped == pid && child.opened && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      const QString why = WIFEXITED(status) ? OpenerFailure(WEXITSTATUS(status))
                                            : QStringLiteral("otevírání bylo přerušeno");
      emit Failed(OpenFailureMessage(child.field, *child.opened, why));
    }
    return true;
  }

  void ReapUnwatched() {
    std::vector<pid_t> unwatched;
    for (const auto& [pid, child] : m_children)
      if (child.pidfd < 0) unwatched.push_back(pid);
    for (pid_t pid : unwatched) Reap(pid);
  }

  std::map<pid_t, Child> m_children;
};

}  // namespace

std::unique_ptr<SystemLauncher> MakeSystemLauncher() { return std::make_unique<PosixLauncher>(); }
