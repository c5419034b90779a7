#include <windows.h>
// Under UNICODE, which Qt defines, windows.h makes "ReplaceFile" a macro for ReplaceFileW; the
// store's own ReplaceFile below keeps its name, and the system's is called by its full name.
#undef ReplaceFile

#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "store/DiskFile.h"
#include "store/LockWait.h"
#include "store/WindowsFileStamp.h"

namespace {

LPCWSTR Wide(const QString& path) { return reinterpret_cast<LPCWSTR>(path.utf16()); }

// A virus scanner or a backup program holds a file for a moment: what it refuses is tried again
// for about a second.
bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// The last error stays the attempt's, whatever the end of the wait does.
template <class Attempt>
bool Retried(Attempt attempt) {
  std::optional<LockWait> waiting;
  for (int round = 0;; ++round) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if (round == 20 || !HeldByAnother(error)) {
      waiting.reset();
      SetLastError(error);
      return false;
    }
    if (!waiting) waiting.emplace();
    Sleep(50);
  }
}

HANDLE OpenForReading(const QString& path, DWORD& error) {
  HANDLE h = INVALID_HANDLE_VALUE;
  Retried([&] {
    h = CreateFileW(Wide(path), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return h != INVALID_HANDLE_VALUE;
  });
  error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  return h;
}

// Another copy of this program replacing the same file waits on this until this one is done, so
// that the check before the replacement and the replacement are one step. The name is made from
// the path, as a mutex name may not hold a backslash.
class ReplacementLock {
 public:
  explicit ReplacementLock(const QString& path) {
    QString name = QStringLiteral("Local\\MVsetup-") +
                   QString::number(qHash(QFileInfo(path).absoluteFilePath().toCaseFolded()), 16);
    m_mutex = CreateMutexW(nullptr, FALSE, Wide(name));
    if (!m_mutex) return;
    DWORD waited = WaitForSingleObject(m_mutex, 0);
    if (waited == WAIT_TIMEOUT) {
      const LockWait waiting;
      waited = WaitForSingleObject(m_mutex, 3000);
    }
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~ReplacementLock() {
    if (m_held) ReleaseMutex(m_mutex);
    if (m_mutex) CloseHandle(m_mutex);
  }
  ReplacementLock(const ReplacementLock&) = delete;
  ReplacementLock& operator=(const ReplacementLock&) = delete;
  bool Held() const { return m_held; }

 private:
  HANDLE m_mutex = nullptr;
  bool m_held = false;
};

// The new file of a replacement: "<name>.new-" and six letters or digits, beside the old one.
const QString kNewFileInfix = QStringLiteral(".new-");
constexpr int kNewFileSuffixLength = 6;

QString NewFileName(const QString& target) {
  static const QString kLetters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  QString name = target + kNewFileInfix;
  for (int i = 0; i < kNewFileSuffixLength; ++i)
    name += kLetters[QRandomGenerator::global()->bounded(int(kLetters.size()))];
  return name;
}

bool WriteAll(HANDLE h, QByteArrayView bytes) {
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 30));
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

}  // namespace

FileStamp StampOf(const QString& path) { return StampOf(path.toStdWString()); }

FileRead ReadWholeFile(const QString& path) {
  FileRead read;
  DWORD error = ERROR_SUCCESS;
  HANDLE h = OpenForReading(path, error);
  if (h == INVALID_HANDLE_VALUE) {
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    read.outcome = missing ? FileRead::Missing : FileRead::Unreadable;
    return read;
  }
  read.outcome = FileRead::Unreadable;
  FileStamp before, after;
  if (StampFrom(h, before)) {
    read.bytes.resize(before.size);
    qsizetype got = 0;
    for (;;) {
      if (got == read.bytes.size()) read.bytes.resize(got + 4096);  // it grew: read on to its end
      DWORD n = 0;
      const DWORD want = DWORD(std::min<qsizetype>(read.bytes.size() - got, 1 << 30));
      if (!ReadFile(h, read.bytes.data() + got, want, &n, nullptr)) break;
      if (n == 0) {
        read.bytes.truncate(got);
        read.outcome = FileRead::Read;
        break;
      }
      got += n;
    }
  }
  if (read.outcome == FileRead::Read && StampFrom(h, after)) {
    read.stamp = before;
    read.steady = after == before;
  }
  CloseHandle(h);
  if (read.outcome != FileRead::Read) read.bytes.clear();
  return read;
}

bool FileMatches(const QString& path, qsizetype size,
                 const std::function<bool(qsizetype offset, QByteArrayView piece)>& matches) {
  DWORD error = ERROR_SUCCESS;
  HANDLE h = OpenForReading(path, error);
  if (h == INVALID_HANDLE_VALUE) return false;
  FileStamp stamp;
  bool same = StampFrom(h, stamp) && stamp.size == size;
  std::array<char, kMatchPieceSize> piece;
  qsizetype offset = 0;
  while (same) {
    DWORD n = 0;
    if (!ReadFile(h, piece.data(), DWORD(piece.size()), &n, nullptr)) {
      same = false;
    } else if (n == 0) {
      same = offset == size;  // not cut short while it was read
      break;
    } else {
      same = offset + n <= size && matches(offset, QByteArrayView(piece.data(), n));
      offset += n;
    }
  }
  CloseHandle(h);
  return same;
}

Replacement ReplaceFile(const QString& path, QByteArrayView bytes,
                        const std::function<bool()>& unchanged) {
  const DWORD attributes = GetFileAttributesW(Wide(path));
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (!existed && GetLastError() != ERROR_FILE_NOT_FOUND) return {};
  if (existed && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) return {};

  QString newFile;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    newFile = NewFileName(path);
    h = CreateFileW(Wide(newFile), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return {};
  }
  if (h == INVALID_HANDLE_VALUE) return {};

  Replacement result;
  FileStamp written;
  const bool ready = WriteAll(h, bytes) && FlushFileBuffers(h) && StampFrom(h, written);
  if (!CloseHandle(h) || !ready) {
    DeleteFileW(Wide(newFile));
    return result;
  }
  const ReplacementLock lock(path);
  bool keepNewFile = false;  // it holds the only copy of the contents
  try {
    if (!lock.Held()) {
      // Failed: another copy holds the file for longer than a save takes.
    } else if (!unchanged()) {
      result.outcome = Replacement::ChangedMeanwhile;
    } else if (existed) {
      // ReplaceFileW gives the new file the old one's security descriptor and attributes.
      if (Retried([&] {
            return ReplaceFileW(Wide(path), Wide(newFile), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                nullptr, nullptr) != FALSE;
          })) {
        result.outcome = Replacement::Replaced;
      } else if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                 GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is gone from its name already; the new one must take it.
        keepNewFile = true;
        if (Retried([&] {
              return MoveFileExW(Wide(newFile), Wide(path),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
            }))
          result.outcome = Replacement::Replaced;
      }
      if (result.outcome == Replacement::Replaced) result.stamp = StampOf(path);
    } else if (Retried([&] {
                 return MoveFileExW(Wide(newFile), Wide(path), MOVEFILE_WRITE_THROUGH) != FALSE;
               })) {
      result.outcome = Replacement::Replaced;
      result.stamp = written;
    } else if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) {
      result.outcome = Replacement::ChangedMeanwhile;  // made by someone else since it was read
    }
  } catch (...) {
    result.outcome = Replacement::Failed;  // the check could not be made (no memory)
  }
  if (result.outcome != Replacement::Replaced && !keepNewFile) DeleteFileW(Wide(newFile));
  return result;
}

void RemoveLeftovers(const QString& path) {
  const QFileInfo info(path);
  const QString pattern = path + kNewFileInfix + QString(kNewFileSuffixLength, u'?');
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(pattern), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::int64_t now = FileClockNowNs();
  do {
    const QString name = QString::fromWCharArray(found.cFileName);
    const QStringView suffix = QStringView(name).right(kNewFileSuffixLength);
    const bool ours =
        name.size() == info.fileName().size() + kNewFileInfix.size() + kNewFileSuffixLength &&
        std::all_of(suffix.begin(), suffix.end(),
                    [](QChar c) { return c.unicode() < 128 && std::isalnum(c.unicode()); });
    // One younger than a minute may be another copy's save in progress.
    if (ours && now - FromFileTime(found.ftLastWriteTime) > 60'000'000'000)
      DeleteFileW(Wide(info.path() + u'/' + name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
