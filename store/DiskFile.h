#pragma once
// The file system as the profile files need it: the identity of a file's present contents, a read
// that tells a missing file from one that cannot be read, and a replacement in one step that either
// puts all the new bytes in place or leaves the old file exactly as it was.

#include <QByteArray>
#include <QString>
#include <functional>

#include "store/FileStamp.h"

FileStamp StampOf(const QString& path);

struct FileRead {
  enum Outcome { Missing, Read, Unreadable } outcome = Missing;
  QByteArray bytes;
  FileStamp stamp;      // of the file that was read
  bool steady = false;  // the file did not change while it was read
};

// A file that exists but cannot be read (no permission, a folder, an I/O error; on Windows a lock
// that outlasts about a second) is Unreadable, never taken for an empty one.
FileRead ReadWholeFile(const QString& path);

// Whether the file is a regular one of `size` bytes that `matches` accepts, read piece by piece
// (each piece with its offset in the file) so that no copy of a large file is made. False when it
// cannot be read, differs in size, grows while it is read or a piece does not match.
bool FileMatches(const QString& path, qsizetype size,
                 const std::function<bool(qsizetype offset, QByteArrayView piece)>& matches);
// The size of those pieces. They lie on the stack: a whole copy of a large file would cost fresh
// memory at every save.
inline constexpr std::size_t kMatchPieceSize = 64 * 1024;

struct Replacement {
  enum Outcome { Replaced, Failed, ChangedMeanwhile } outcome = Failed;
  FileStamp stamp;  // of the new file, when it was replaced
};

// Writes the bytes to a new file beside the old one, flushes them to the disk and renames the new
// file over the old one, which it takes the owner, group and mode (on Windows the security
// descriptor) of. Just before the rename, while another copy of this program cannot replace the
// file, `unchanged` is asked whether the file is still the one the caller read; when it is not,
// nothing is replaced. A file without any write permission, or one this user may not write, is
// refused, and so is a link that another user made or that sits in their folder, unless it leads
// to a file of theirs (or of this user, who is not root). On any failure the old file stays as it
// was and the new one is removed.
Replacement ReplaceFile(const QString& path, QByteArrayView bytes,
                        const std::function<bool()>& unchanged);

// Removes the new files that replacements of this path left behind when they were killed half-way;
// only names of the pattern ReplaceFile gives them.
void RemoveLeftovers(const QString& path);
