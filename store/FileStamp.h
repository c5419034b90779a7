#pragma once
// The identity of a file's present contents. Free of Qt, so that each platform's way of reading it
// builds and is tested on its own.

#include <cstdint>

// The identity of a file's present contents as the file system records it, so that a parsed copy
// is reused only while the file is provably the one that was parsed.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // modification time in nanoseconds
  bool operator==(const FileStamp&) const = default;
};

// The present time on the clock the file system stamps files with, in nanoseconds.
std::int64_t FileClockNowNs();
