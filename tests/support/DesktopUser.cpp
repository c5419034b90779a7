#include "tests/support/DesktopUser.h"

#include <pwd.h>
#include <unistd.h>

#include <QFile>

QStringList AsUser(const QStringList& command) {
  if (geteuid() != 0) return command;
  return QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"} + command;
}

bool GiveToUser(const QString& path) {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  return nobody && chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
}
