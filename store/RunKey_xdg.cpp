// The autostart folder of the freedesktop.org desktops, which stands in for the Run key: each
// entry is a desktop entry file there, which the desktop starts at log-on. A user who is not root
// cannot write the machine's folder, so their entry goes to their own one; root's goes to the
// machine's, for every user, as the Run key of the machine does on Windows.

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <climits>

#include "store/DiskFile.h"
#include "store/RunKey.h"

namespace {

// The first folder of the machine-wide configuration; relative paths in the list are invalid and
// skipped, as the base directory rules say.
QString MachineConfigDir() {
  const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
  for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) return dir;
  return QStringLiteral("/etc/xdg");
}

// The user's own configuration folder; a relative XDG_CONFIG_HOME is invalid and ignored, as the
// base directory rules say. Empty without a home.
QString UserConfigDir() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (QDir::isAbsolutePath(config)) return config;
  const QString home = qEnvironmentVariable("HOME");
  if (QDir::isAbsolutePath(home)) return home + QStringLiteral("/.config");
  return {};
}

QString EntryFolder() {
  const QString config = ::geteuid() == 0 ? MachineConfigDir() : UserConfigDir();
  return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

// Whether the folder, every folder on the way to it and every link there belong to this user or
// to root, making the missing folders when `make` is set. Under `sudo -E` the folder comes from
// the user's own XDG_CONFIG_DIRS, and root must not write where another user can redirect it.
bool OwnFolder(const QString& folder, bool make) {
  const uid_t me = ::geteuid();
  const auto ours = [me](const struct stat& st) { return st.st_uid == me || st.st_uid == 0; };
  QList<QByteArray> left = QFile::encodeName(folder).split('/');
  QByteArray at;  // the folder reached so far, without links; empty for "/"
  int links = 0;
  while (!left.isEmpty()) {
    const QByteArray part = left.takeFirst();
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      at.truncate(std::max<qsizetype>(at.lastIndexOf('/'), 0));
      continue;
    }
    const QByteArray next = at + '/' + part;
    struct stat st {};
    if (::lstat(next.constData(), &st) != 0) {
      if (errno != ENOENT || !make || (::mkdir(next.constData(), 0777) != 0 && errno != EEXIST) ||
          ::lstat(next.constData(), &st) != 0)
        return false;
    }
    if (!ours(st)) return false;
    if (S_ISLNK(st.st_mode)) {
      QByteArray link(PATH_MAX, Qt::Uninitialized);
      const ssize_t n = ::readlink(next.constData(), link.data(), size_t(link.size()));
      if (++links > 40 || n <= 0 || n >= ssize_t(link.size())) return false;
      link.truncate(n);
      if (link.startsWith('/')) at.clear();
      left = link.split('/') + left;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return false;
    at = next;
  }
  return true;
}

// A value of type string: the escapes a reader undoes, so the text reads back as it was given.
QString EscapeString(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c == u'\t') {
      out += QStringLiteral("\\t");
    } else if (c == u'\r') {
      out += QStringLiteral("\\r");
    } else if (c == u' ' && out.isEmpty()) {
      out += QStringLiteral("\\s");  // a reader drops blanks at the start of a value
    } else {
      out += c;
    }
  }
  return out;
}

// What no Exec line can name the program with so that both GLib and systemd start it. Exec undoes
// "%%" in arguments only, so GLib finds no program whose path holds "%%", and drops a single "%"
// with the letter after it; systemd takes a backslash that a quoted argument keeps as an escape of
// its own.
constexpr char kUnstartable[] = "%\\";

// The program as the one argument of an Exec command line: quoted when it holds a reserved
// character. Its path holds none of kUnstartable.
QString ExecCommand(const QString& path) {
  static const QString kReserved = QStringLiteral(" \t\n\"'><~|&;$*?#()`");
  static const QString kEscapedInQuotes = QStringLiteral("\"`$");
  if (std::none_of(path.cbegin(), path.cend(), [](QChar c) { return kReserved.contains(c); }))
    return EscapeString(path);
  QString argument = QStringLiteral("\"");
  for (QChar c : path) {
    if (kEscapedInQuotes.contains(c)) argument += u'\\';
    argument += c;
  }
  return EscapeString(argument + u'"');
}

class AutostartFolder final : public RunKey {
 public:
  bool Open() override {
    Close();
    const QString folder = EntryFolder();
    if (folder.isEmpty() || !OwnFolder(folder, true)) return false;
    m_folder = folder;
    return true;
  }

  char UnwritableCharacter(const std::string& path) const override {
    const std::size_t at = path.find_first_of(kUnstartable);
    return at == std::string::npos ? 0 : path[at];
  }

  bool SetValue(const std::string& name, const std::string& path) override {
    if (m_folder.isEmpty() || UnwritableCharacter(path) != 0 || !OwnFolder(m_folder, false))
      return false;
    const QString program = QFile::decodeName(QByteArray::fromStdString(path));
    // The exact path sits in a key of our own as well, because Exec holds it quoted.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                          EscapeString(QString::fromStdString(name)) + QStringLiteral("\nExec=") +
                          ExecCommand(program) + QStringLiteral("\nX-Mivok-Path=") +
                          EscapeString(program) + u'\n';
    // A new file takes the old one's place in one step, so the desktop never reads half of it,
    // and a full disk leaves the old entry as it was.
    const QString entryPath = EntryPath(name);
    if (ReplaceFile(entryPath, entry.toUtf8(), [] { return true; }).outcome !=
        Replacement::Replaced)
      return false;
    RemoveLeftovers(entryPath);
    return true;
  }

  void DeleteValue(const std::string& name) noexcept override {
    if (!m_folder.isEmpty() && OwnFolder(m_folder, false)) QFile::remove(EntryPath(name));
  }

  void Close() noexcept override { m_folder.clear(); }

 private:
  QString EntryPath(const std::string& name) const {
    return m_folder + u'/' + QString::fromStdString(name) + QStringLiteral(".desktop");
  }

  QString m_folder;  // empty while nothing is open
};

}  // namespace

std::unique_ptr<RunKey> MakePlatformRunKey() { return std::make_unique<AutostartFolder>(); }
