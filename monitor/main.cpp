// MV, the monitor program of Mivok: starts a field's program when the pointer rests in the field
// or the launch hot key is pressed there.

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "monitor/DesktopNotice.h"
#include "monitor/GlobalHotKeys.h"
#include "monitor/Monitor.h"
#include "monitor/ProgramStart.h"
#include "monitor/Session.h"
#include "monitor/SystemLog.h"

int main(int argc, char* argv[]) {
  if (const std::optional<QString> refusal = DisplayRefusal()) {
    // No window system, so no tray; the notification service needs only the session bus.
    QCoreApplication core(argc, argv);
    LogToSystem(*refusal);
    ShowDesktopNotice(*refusal);
    return 1;
  }

  // Fields are in the screens' own pixels; any scaling, the desktop's (Xft.dpi) or one asked for
  // by these variables, would move the pointer's position away from them.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MV"));
  // The name box comes and goes; that is no reason to end.
  QApplication::setQuitOnLastWindowClosed(false);

  if (const std::optional<QString> refusal = SessionRefusal()) {
    ShowRefusal(*refusal);
    return 1;
  }

  // One monitor per user: a second one would start every program twice. The lock of one that
  // died is taken over.
  QLockFile lock(
      QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath("MV.lock"));
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0)) {
    ShowRefusal(QStringLiteral("Mivok už běží."));
    return 0;
  }

  DetachedProcessLauncher launcher;
  const std::unique_ptr<GlobalHotKeys> hotKeys = MakeGlobalHotKeys();
  Monitor monitor(QCoreApplication::applicationDirPath(), launcher, *hotKeys);
  if (!monitor.Start()) return 0;
  return QApplication::exec();
}
