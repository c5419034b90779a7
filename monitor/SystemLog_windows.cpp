// MV.log beside the program, in the folder that holds the fields and that the user may write:
// there a user finds it without tools. It starts anew once it has grown past a limit, keeping
// the previous one as MV.old.log.

#include <windows.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "monitor/SystemLog.h"

namespace {

constexpr qint64 kLimit = 1024 * 1024;

}  // namespace

void LogToSystem(const QString& message) {
  const QDir folder(QCoreApplication::applicationDirPath());
  const QString path = folder.filePath(QStringLiteral("MV.log"));
  if (QFileInfo(path).size() > kLimit) {
    const QString old = folder.filePath(QStringLiteral("MV.old.log"));
    // Should the rename fail, the log grows on: the message matters more than the limit.
    if (!QFile::exists(old) || QFile::remove(old)) QFile::rename(path, old);
  }
  const QByteArray line =
      (QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + message + QStringLiteral("\r\n"))
          .toUtf8();
  QFile log(path);
  if (log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(line) == line.size() &&
      log.flush())
    return;
  // A debugger, or DebugView, still shows it.
  OutputDebugStringW(reinterpret_cast<const wchar_t*>((message + u'\n').utf16()));
}
