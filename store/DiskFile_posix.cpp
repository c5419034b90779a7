#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>

#include "store/DiskFile.h"
#include "store/LockWait.h"
#include "store/PosixCalls.h"

namespace {

FileStamp StampFrom(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

int RenameWithFlag(const char* from, const char* to, bool noReplace) {
  if (noReplace) {
    const int done = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    // A file system without the flag gets a plain rename; the check just before it still stands.
    if (done == 0 || (errno != EINVAL && errno != ENOSYS)) return done;
  }
  return ::rename(from, to);
}

PosixCalls g_calls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::write,
    ::fchown,
    ::fchmod,
    ::fdatasync,
    ::close,
    RenameWithFlag,
};

// The new file of a replacement: "<name>.new-" and six letters or digits, beside the old one.
constexpr char kNewFileInfix[] = ".new-";
constexpr int kNewFileSuffixLength = 6;

QByteArray NewFileName(const QByteArray& target) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name = target + kNewFileInfix;
  for (int i = 0; i < kNewFileSuffixLength; ++i)
    name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
  return name;
}

bool IsNewFileSuffix(const char* suffix) {
  int n = 0;
  for (; suffix[n]; ++n) {
    const char c = suffix[n];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return n == kNewFileSuffixLength;
}

bool WriteAll(int fd, QByteArrayView bytes) {
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = g_calls.write(fd, data, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    left -= n;
  }
  return true;
}

// Gives the new file the owner and group of the old one where this user may (root may, others
// only a group they belong to), and its mode in any case.
bool TakeOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (g_calls.fchown(fd, old.st_uid, old.st_gid) != 0) {
      if (errno != EPERM) return false;
      if (now.st_gid != old.st_gid && g_calls.fchown(fd, uid_t(-1), old.st_gid) != 0 &&
          errno != EPERM)
        return false;
    }
  }
  return g_calls.fchmod(fd, old.st_mode & 07777) == 0;
}

// The user who owns what a link leads to: the file, or for a file not made yet the folder where
// it would be made.
std::optional<uid_t> OwnerOfTarget(const QByteArray& target) {
  struct stat st {};
  if (::lstat(target.constData(), &st) == 0) return st.st_uid;
  if (errno != ENOENT) return std::nullopt;
  const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
  if (::stat(folder.isEmpty() ? "." : folder.constData(), &st) != 0) return std::nullopt;
  return st.st_uid;
}

// Whether this program may write through the link, which sits in `folder` and leads to `target`.
// Anyone but this user and root who made the link or owns its folder controls where it leads:
// such a link is followed only to a file of theirs (or, for a user who is not root, of this
// user), so that a link planted in a user's folder cannot have a save made as root replace any
// file of the machine.
bool MayFollow(const struct stat& link, const QByteArray& folder, const QByteArray& target) {
  struct stat dir {};
  if (::stat(folder.isEmpty() ? "." : folder.constData(), &dir) != 0) return false;
  const uid_t me = ::geteuid();
  std::optional<uid_t> other;
  for (const uid_t controller : {link.st_uid, dir.st_uid}) {
    if (controller == me || controller == 0) continue;
    if (other && *other != controller) return false;
    other = controller;
  }
  if (!other) return true;
  const std::optional<uid_t> owner = OwnerOfTarget(target);
  return owner && (*owner == *other || (me != 0 && *owner == me));
}

// MV.pol may be a link into another folder: the file it points to is the one replaced, and a link
// whose file is missing names where the file is made. Each link of a chain is checked; nothing
// when one may not be followed or cannot be read.
std::optional<QByteArray> LinkTarget(QByteArray path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    QByteArray link(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
    if (n <= 0 || n >= ssize_t(link.size())) return std::nullopt;
    link.truncate(n);
    const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
    if (!link.startsWith('/')) link = folder + link;
    if (!MayFollow(st, folder, link)) return std::nullopt;
    path = link;
  }
  return std::nullopt;  // as deep as the system follows links: a loop
}

// How long another copy of this program may be writing its new file: one older than this was
// left by a save that was killed.
constexpr std::int64_t kLeftoverAgeNs = 60'000'000'000;

// Another copy of this program replacing the same file waits on this lock until this one is done.
// The lock sits on the file that was read, so a copy that waited sees that file replaced. A file
// system without such locks (some network ones refuse them on a file opened for reading) leaves
// the check before the rename to stand alone; a lock still held after a few seconds makes the
// save fail rather than freeze the window, which shows the wait pointer meanwhile.
struct FileLock {
  int fd = -1;
  bool held = false;
  bool onFile = false;  // false: there was no file to lock, so none may appear before the rename

  explicit FileLock(const QByteArray& target) {
    fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      held = errno == ENOENT;
      return;
    }
    onFile = true;
    std::optional<LockWait> waiting;
    for (int attempt = 0; attempt < 300; ++attempt) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == EBADF || errno == ENOLCK ||
          errno == EOPNOTSUPP || errno == EINVAL) {
        held = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (!waiting) waiting.emplace();
      ::usleep(10'000);
    }
  }
  ~FileLock() {
    if (fd >= 0) ::close(fd);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
};

}  // namespace

PosixCalls& ReplacementCalls() { return g_calls; }

FileStamp StampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return StampFrom(st);
}

std::int64_t FileClockNowNs() {
  // The system clock is the real-time clock that stamps files.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

FileRead ReadWholeFile(const QString& path) {
  FileRead read;
  // Not blocking, so that a FIFO standing where the file should be cannot hang the program.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    read.outcome = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    return read;
  }
  read.outcome = FileRead::Unreadable;
  struct stat before {
  }, after{};
  if (::fstat(fd, &before) == 0 && S_ISREG(before.st_mode)) {
    read.bytes.resize(before.st_size);
    qsizetype got = 0;
    for (;;) {
      if (got == read.bytes.size()) read.bytes.resize(got + 4096);  // it grew: read on to its end
      const ssize_t n = ::read(fd, read.bytes.data() + got, size_t(read.bytes.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        read.bytes.truncate(got);
        read.outcome = FileRead::Read;
        break;
      }
      got += n;
    }
  }
  if (read.outcome == FileRead::Read && ::fstat(fd, &after) == 0) {
    read.stamp = StampFrom(before);
    read.steady = StampFrom(after) == read.stamp;
  }
  ::close(fd);
  if (read.outcome != FileRead::Read) read.bytes.clear();
  return read;
}

bool FileMatches(const QString& path, qsizetype size,
                 const std::function<bool(qsizetype offset, QByteArrayView piece)>& matches) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
  std::array<char, kMatchPieceSize> piece;
  qsizetype offset = 0;
  while (same) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && offset == size;  // not cut short while it was read
      break;
    }
    same = offset + n <= size && matches(offset, QByteArrayView(piece.data(), n));
    offset += n;
  }
  ::close(fd);
  return same;
}

Replacement ReplaceFile(const QString& path, QByteArrayView bytes,
                        const std::function<bool()>& unchanged) {
  const std::optional<QByteArray> resolved = LinkTarget(QFile::encodeName(path));
  if (!resolved) return {};
  const QByteArray& target = *resolved;
  struct stat old {};
  const bool existed = ::stat(target.constData(), &old) == 0;
  if (!existed && errno != ENOENT) return {};
  // A file without any write permission is read-only for every user, root too, as on Windows.
  if (existed && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 ||
                  ::access(target.constData(), W_OK) != 0))
    return {};

  QByteArray newFile;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    newFile = NewFileName(target);
    fd = g_calls.open(newFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      existed ? (old.st_mode & 0777) : 0666);
    if (fd < 0 && errno != EEXIST) return {};
  }
  if (fd < 0) return {};

  Replacement result;
  struct stat written {};
  const bool ready = (!existed || TakeOwnerAndMode(fd, old)) && WriteAll(fd, bytes) &&
                     g_calls.fdatasync(fd) == 0 && ::fstat(fd, &written) == 0;
  // close reports what a network file system could not write.
  if (g_calls.close(fd) != 0 || !ready) {
    ::unlink(newFile.constData());
    return result;
  }

  const FileLock lock(target);
  if (lock.held) {
    try {
      if (!unchanged()) {
        result.outcome = Replacement::ChangedMeanwhile;
      } else if (g_calls.rename(newFile.constData(), target.constData(), !lock.onFile) == 0) {
        result.outcome = Replacement::Replaced;
        result.stamp = StampFrom(written);
      } else if (errno == EEXIST) {
        result.outcome = Replacement::ChangedMeanwhile;  // made by someone else since it was read
      }
    } catch (...) {
      result.outcome = Replacement::Failed;  // the check could not be made (no memory)
    }
  }
  if (result.outcome != Replacement::Replaced) ::unlink(newFile.constData());
  return result;
}

void RemoveLeftovers(const QString& path) {
  const std::optional<QByteArray> target = LinkTarget(QFile::encodeName(path));
  if (!target) return;
  const QFileInfo info(QFile::decodeName(*target));
  const QByteArray prefix = QFile::encodeName(info.fileName()) + kNewFileInfix;
  const QByteArray folder = QFile::encodeName(info.path());
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  const std::int64_t now = FileClockNowNs();
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArrayView name(entry->d_name);
    struct stat st {};
    if (name.startsWith(prefix) && IsNewFileSuffix(entry->d_name + prefix.size()) &&
        ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        now - StampFrom(st).modifiedNs > kLeftoverAgeNs)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}
