#include "store/WindowsFileStamp.h"

std::int64_t FromFileTime(FILETIME t) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
  return (static_cast<std::int64_t>(v.QuadPart) - kTicksFrom1601To1970) * 100;
}

bool StampFrom(HANDLE file, FileStamp& stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return false;
  stamp = {true, info.dwVolumeSerialNumber,
           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
           (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
           FromFileTime(info.ftLastWriteTime)};
  return true;
}

FileStamp StampOf(const std::wstring& path) {
  // No access asked for: the stamp of a file this user may not read is still its stamp.
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  FileStamp stamp;
  const bool ok = StampFrom(h, stamp);
  CloseHandle(h);
  return ok ? stamp : FileStamp{};
}

std::int64_t FileClockNowNs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FromFileTime(now);
}
