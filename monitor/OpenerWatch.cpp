/*
 * Runs the desktop's opener as a child process so that its exit code can be read, and passes every
 * other command to the wrapped launcher. A command counts as an opener when its program equals the
 * one OpenWithDefaultApplication gives. When an opener exits nonzero or crashes, Failed carries
 * the field, the file and a reason; the process deletes itself after it finishes.
 */
#include "monitor/OpenerWatch.h"

#include <QProcess>

namespace {

// Why xdg-open did not open the file, by its exit code.
QString OpenerFailure(int exitCode) {
  switch (exitCode) {
    case 2:
      return QStringLiteral("soubor neexistuje");
    case 3:
    case 4:
      return QStringLiteral("není určen program, který by jej otevřel");
    default:
      return QStringLiteral("otevírání skončilo chybou %1").arg(exitCode);
  }
}

}  // namespace

bool OpenerWatch::StartDetached(const LaunchCommand& command) {
  if (command.program != OpenWithDefaultApplication({}).program)
    return m_others.StartDetached(command);
  auto* opener = new QProcess(this);
  opener->setProgram(command.program);
  opener->setArguments(command.arguments);
  if (!command.workingDirectory.isEmpty()) opener->setWorkingDirectory(command.workingDirectory);
  // Its output is no one's; left in pipes, a talkative opener would stall.
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  // Copied now, so a later SetField for another field cannot change the name in this opener's
  // message.
  const QString field = m_field;
  const QString file = command.arguments.value(0);
  connect(opener, &QProcess::finished, this,
          [this, opener, field, file](int exitCode, QProcess::ExitStatus status) {
            // Deferred deletion, because the process is still emitting finished.
            opener->deleteLater();
            if (status == QProcess::NormalExit && exitCode == 0) return;
            const QString why = status == QProcess::NormalExit
                                    ? OpenerFailure(exitCode)
                                    : QStringLiteral("otevírání bylo přerušeno");
            emit Failed(QStringLiteral("Pole „%1“: soubor „%2“ se nepodařilo otevřít, %3.")
                            .arg(field, file, why));
          });
  opener->start();
  // Blocks until the opener starts or fails; a process that never starts gets no finished call, so
  // it is deleted here and false goes to the caller.
  if (opener->waitForStarted()) return true;
  delete opener;
  return false;
}
