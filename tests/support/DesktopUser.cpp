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

QProcessEnvironment WaylandSessionEnvironment(const QString& home, const QString& runtime) {
  QProcessEnvironment environment;
  environment.insert("PATH", qEnvironmentVariable("PATH"));
  environment.insert("HOME", home);
  environment.insert("XDG_RUNTIME_DIR", runtime);
  environment.insert("WAYLAND_DISPLAY", "wayland-1");
  return environment;
}
