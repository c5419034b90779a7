#pragma once
// The file stamp from Windows' own wide paths and open files. Free of Qt, so that it builds and is
// tested on its own; the store's reads and replacements stamp their files with it too.

#include <windows.h>

#include <string>

#include "store/FileStamp.h"

// A missing file, or one that cannot be looked at, has the stamp of no file.
FileStamp StampOf(const std::wstring& path);
// False when the file system does not tell.
bool StampFrom(HANDLE file, FileStamp& stamp);
// Nanoseconds since 1970, from the 100-nanosecond ticks since 1601 of a FILETIME.
std::int64_t FromFileTime(FILETIME t);
