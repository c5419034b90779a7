#pragma once
// The autostart folders of a test: the machine's (XDG_CONFIG_DIRS, where root's entry goes) and
// the user's (XDG_CONFIG_HOME, where everyone else's goes) lie in the test's own folder while it
// runs, so that no test writes the real ones, whoever runs it.

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <utility>
#include <vector>

// Environment variables set for a test's lifetime; what was there before comes back at its end.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->wasSet)
        qputenv(it->name, it->value);
      else
        qunsetenv(it->name);
    }
  }

  void Set(const char* name, const QByteArray& value) {
    Save(name);
    qputenv(name, value);
  }
  void Unset(const char* name) {
    Save(name);
    qunsetenv(name);
  }

 private:
  struct Saved {
    const char* name;
    bool wasSet;
    QByteArray value;
  };
  void Save(const char* name) {
    m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
  }
  std::vector<Saved> m_saved;
};

class AutostartFolders {
 public:
  explicit AutostartFolders(QString dir) : m_dir(std::move(dir)) {
    environment.Set("XDG_CONFIG_DIRS", QFile::encodeName(MachineConfig()));
    environment.Set("XDG_CONFIG_HOME", QFile::encodeName(UserConfig()));
  }

  QString MachineConfig() const { return m_dir + QStringLiteral("/xdg"); }
  QString UserConfig() const { return m_dir + QStringLiteral("/config"); }
  // The folder where the entries of the user running the test go.
  QString Folder() const {
    return (::geteuid() == 0 ? MachineConfig() : UserConfig()) + QStringLiteral("/autostart");
  }
  QString EntryPath() const { return Folder() + QStringLiteral("/Mivok.desktop"); }

  ScopedEnvironment environment;

 private:
  QString m_dir;
};
