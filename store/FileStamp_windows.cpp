#include <windows.h>

#include "FileStamp.h"

namespace {
std::int64_t FromFileTime(FILETIME t) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  return static_cast<std::int64_t>(v.QuadPart) * 100;  // 100 ns ticks
}
}  // namespace

FileStamp StampOf(const QString& path) {
  HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!ok) return {};
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
          FromFileTime(info.ftLastWriteTime)};
}

std::int64_t FileClockNowNs() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return FromFileTime(now);
}
