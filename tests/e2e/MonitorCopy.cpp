/*
 * Puts the MV executable and a small shell script into the setup's folder and runs MV from there,
 * so MV reads the fields MVsetup wrote and starts their programs. Each field whose program is the
 * script appends its word to the log file on start, and tests learn what MV started by counting
 * and reading those log lines. The order of calls is construction, then Start, then any number of
 * StartedAt calls. The destructor kills MV if it still runs.
 */
#include "tests/e2e/MonitorCopy.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include "store/Settings.h"
#include "store/TIniFile.h"

namespace {

// Bounds both the wait for MV to start and the wait for it to end after the kill, in milliseconds.
constexpr int kEndMs = 60'000;
const QString kLog = QStringLiteral("spusteno.txt");
const QString kLoggingScript = QStringLiteral("zapis");

}  // namespace

MonitorCopy::MonitorCopy(MVsetupCopy& setup) : m_setup(setup) {
  const QString monitor = FolderPath(QStringLiteral("MV"));
  if (!QFile::copy(QStringLiteral(MV_MONITOR_EXECUTABLE), monitor))
    throw DriveError("cannot copy " MV_MONITOR_EXECUTABLE);
  QFile script(FolderPath(kLoggingScript));
  // The script appends all of its arguments as one line to the log. The log's path is in single
  // quotes so that a folder with spaces still works.
  const QByteArray body = "#!/bin/sh\necho \"$@\" >> '" + FolderPath(kLog).toUtf8() + "'\n";
  // Comparing the written size makes a short write count as failure, and the owner's execute bit
  // lets MV start the script as a program.
  if (!script.open(QIODevice::WriteOnly) || script.write(body) != body.size() || !script.flush() ||
      !script.setPermissions(script.permissions() | QFileDevice::ExeOwner))
    throw DriveError("cannot write the program that logs");

  QProcessEnvironment environment = setup.Environment();
  // No session bus: no tray or notification service answers, so MV stays with its name box.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=") + FolderPath(QStringLiteral("no-bus")));
  m_monitor.setProcessEnvironment(environment);
  // Run from the setup's folder, as the header describes: MV reads the fields that MVsetup wrote
  // there.
  m_monitor.setWorkingDirectory(m_setup.Folder());
  // Stdout and stderr are merged, so Output returns both in the order MV printed them.
  m_monitor.setProcessChannelMode(QProcess::MergedChannels);
  m_monitor.setProgram(monitor);
}

MonitorCopy::~MonitorCopy() {
  if (m_monitor.state() == QProcess::NotRunning) return;
  m_monitor.kill();
  m_monitor.waitForFinished(kEndMs);
}

QString MonitorCopy::FolderPath(const QString& name) const {
  return QDir(m_setup.Folder()).filePath(name);
}

QString MonitorCopy::LoggingProgram(const QString& word) const {
  // For example, LoggingProgram("calc") gives "<folder>/zapis calc", and when MV starts it the log
  // gets the line "calc".
  return FolderPath(kLoggingScript) + u' ' + word;
}

QStringList MonitorCopy::Logged() const {
  QFile log(FolderPath(kLog));
  // No log yet means nothing has been started, so the list is empty rather than an error.
  if (!log.open(QIODevice::ReadOnly)) return {};
  // Empty parts are dropped so the trailing newline adds no line, and each remaining line is one
  // started program.
  return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void MonitorCopy::Start(QPoint inAField) {
  Settings settings;
  settings.cas = true;
  settings.key = false;
  settings.pocas = 300;
  {
    TIniFile file(m_setup.SettingsPath());
    SaveSettings(file, settings);
  }
  // The pointer is placed in the field before MV starts, because MV reads the pointer only once at
  // its start.
  m_setup.desktop().MouseMoveAsDevice(inAField);
  m_monitor.start();
  if (!m_monitor.waitForStarted(kEndMs))
    throw DriveError("MV did not start: " + m_monitor.errorString().toStdString());
  // MV looks at the pointer once at its start, before any move.
  WaitForLogLines(1, QStringLiteral("MV to start the program of the field under the pointer"));
}

QString MonitorCopy::StartedAt(QPoint inAnotherField) {
  // For example, one line is logged after Start, so before is 1, the wait is for 2 lines, and the
  // returned line is at index 1. If several lines appear, this returns the first new one.
  const qsizetype before = Logged().size();
  m_setup.desktop().MouseMoveAsDevice(inAnotherField);
  WaitForLogLines(before + 1, QStringLiteral("MV to start a program at %1, %2")
                                  .arg(inAnotherField.x())
                                  .arg(inAnotherField.y()));
  return Logged().at(before);
}

void MonitorCopy::WaitForLogLines(qsizetype count, const QString& what) {
  m_setup.desktop().WaitFor(
      [&] {
        // Checking MV here turns a crash into an immediate error carrying its output, instead of
        // waiting out the full patience.
        if (m_monitor.state() == QProcess::NotRunning)
          throw DriveError("MV ended: " + Output().toStdString());
        return Logged().size() >= count;
      },
      what);
}

// readAll returns only what has not been read before, so each call gives what MV printed since the
// last one.
QString MonitorCopy::Output() { return QString::fromLocal8Bit(m_monitor.readAll()); }
