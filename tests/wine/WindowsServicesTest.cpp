// The Run keys and the file stamp against Wine's registry and file system.

#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "store/RunKey.h"
#include "store/WindowsFileStamp.h"
#include "tests/wine/MachineRunKey.h"
#include "tests/wine/WineCheck.h"

namespace {

// The same relative path serves the machine's key under HKEY_LOCAL_MACHINE and the user's own
// under HKEY_CURRENT_USER.
constexpr char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kEntry[] = "Mivok";

// Opens with KEY_READ only, so it tells whether the key is there, not whether it may be written;
// after the key is made read-only it still answers true.
bool RunKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// The status starts as success; ReadEntry fills bytes and text only when the ANSI read succeeds.
struct StoredEntry {
  LSTATUS status = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  std::string bytes;  // as the ANSI services give it, its terminating NUL included
  std::wstring text;  // as the wide services give it, without the NUL
};

// Reads the value twice. The ANSI read takes any type and does not expand it, so the stored type
// is reported as it is. The wide read takes REG_SZ only. If the wide read fails, text stays empty
// and the comparison with the meant path fails.
StoredEntry ReadEntry(HKEY root = HKEY_LOCAL_MACHINE) {
  StoredEntry entry;
  char bytes[1024];
  DWORD size = sizeof bytes;
  entry.status =
      RegGetValueA(root, kRunKeyPath, kEntry, RRF_RT_ANY | RRF_NOEXPAND, &entry.type, bytes, &size);
  if (entry.status != ERROR_SUCCESS) return entry;
  // Size now holds the bytes written, NUL included: "C:\MV.exe" is 9 characters and gives 10.
  entry.bytes.assign(bytes, size);
  wchar_t text[1024];
  // Reset, because the ANSI call overwrote size; the wide call takes the buffer's size in bytes,
  // here 2048.
  size = sizeof text;
  // The key path and the entry name are ASCII, so widening each char gives the wide names; the
  // minus one drops the array's NUL.
  const std::wstring path(std::begin(kRunKeyPath), std::end(kRunKeyPath) - 1);
  const std::wstring name(std::begin(kEntry), std::end(kEntry) - 1);
  // The size comes back in bytes with the wide NUL: 20 bytes give 20 / 2 - 1 = 9 characters.
  if (RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) ==
      ERROR_SUCCESS)
    entry.text.assign(text, size / sizeof(wchar_t) - 1);
  return entry;
}

void RunKeyCases(WineChecks& check) {
  // The prefix is made for this program: a missing Run key must be created by opening it.
  const LSTATUS removed = RegDeleteTreeA(HKEY_LOCAL_MACHINE, kRunKeyPath);
  // ERROR_FILE_NOT_FOUND is accepted too, for a prefix that has no Run key yet.
  check.Expect(removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND,
               "the Run key of the prefix can be removed before the checks");
  check.Expect(!RunKeyExists(), "no Run key before the first open");

  const std::unique_ptr<RunKey> key = MakePlatformRunKey();
  // A RunKey that is not open must refuse to set.
  check.Expect(!key->SetValue(kEntry, "C:\\MV.exe"), "a set before the open fails");
  check.Expect(key->Open(), "the open succeeds");
  check.Expect(RunKeyExists(), "the open creates the missing Run key");

  // The path comes in the system's 8-bit form: Windows-1250 on a Czech Windows.
  const struct {
    const char* why;
    std::string path;
    std::wstring meant;
  } paths[] = {
      {"a plain path with blanks", "C:\\Program Files\\Mivok\\MV.exe",
       L"C:\\Program Files\\Mivok\\MV.exe"},
      {"a path with Czech letters, over the first",
       "C:\\\xDA\xE8ty\\P\xECl \xEF\xE1"
       "belsk\xE9 \xF3"
       "dy\\MV.exe",
       L"C:\\Účty\\Pěl ďábelské ódy\\MV.exe"},
  };
  // Both paths go to the same entry, so the second set must replace the first.
  for (const auto& p : paths) {
    const std::string why = std::string(p.why) + ": ";
    check.Expect(key->SetValue(kEntry, p.path), why + "the set succeeds");
    const StoredEntry stored = ReadEntry();
    check.Expect(stored.status == ERROR_SUCCESS, why + "the entry is there");
    check.Expect(stored.type == REG_SZ, why + "the entry is REG_SZ");
    // The stored data must be exactly the path's bytes plus one NUL, with no conversion of the
    // bytes.
    check.Expect(stored.bytes == p.path + '\0', why + "its data is the path and one NUL");
    // Wine turns the stored Windows-1250 bytes into wide text; getting the meant path back shows
    // the set passed the bytes in the ANSI code page.
    check.Expect(stored.text == p.meant, why + "Windows reads the path that was meant");
  }

  // The delete's result is not checked; only the registry afterwards is.
  key->DeleteValue(kEntry);
  check.Expect(ReadEntry().status == ERROR_FILE_NOT_FOUND, "the delete removes the entry");
  key->DeleteValue(kEntry);
  check.Expect(ReadEntry().status == ERROR_FILE_NOT_FOUND && RunKeyExists(),
               "a delete of the missing entry changes nothing");
  key->Close();
  check.Expect(!key->SetValue(kEntry, "C:\\MV.exe"), "a set after the close fails");
  check.Expect(ReadEntry().status == ERROR_FILE_NOT_FOUND, "a failed set writes nothing");
  // A second Close on a closed key must do no harm, as the cases that follow go on running.
  key->Close();
}

// Writes the user's entry straight through the registry, bypassing RunKey, so that the set which
// follows must remove it. The data's size counts the NUL.
bool SetUserEntry(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const bool ok =
      RegSetValueExA(key, kEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                     DWORD(path.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

// The entry stands in one Run key at a time: the user's own for a user who may not write the
// machine's, which once failed with "Failed to set data for 'Mivok'".
void UserRunKeyCases(WineChecks& check) {
  const std::string path = "C:\\Mivok\\MV.exe";
  check.Expect(SetUserEntry("C:\\Old\\MV.exe"), "an older entry of the user's is written");
  {
    const std::unique_ptr<RunKey> key = MakePlatformRunKey();
    check.Expect(key->Open() && key->SetValue(kEntry, path), "an administrator's set succeeds");
    check.Expect(ReadEntry().bytes == path + '\0', "an administrator's entry is the machine's");
    check.Expect(ReadEntry(HKEY_CURRENT_USER).status == ERROR_FILE_NOT_FOUND,
                 "an administrator's set takes the user's own entry away");
    key->DeleteValue(kEntry);
    check.Expect(ReadEntry().status == ERROR_FILE_NOT_FOUND, "the remove takes the entry away");
  }

  check.Expect(LetEveryoneHaveMachineRunKey(false), "the machine's Run key is made read-only");
  const std::unique_ptr<RunKey> key = MakePlatformRunKey();
  // Open must succeed even though the machine's key refuses writes; the entry is then expected in
  // HKEY_CURRENT_USER.
  check.Expect(key->Open(), "a user who may not write the machine's key opens their own");
  check.Expect(key->SetValue(kEntry, path), "that user's set succeeds");
  check.Expect(ReadEntry(HKEY_CURRENT_USER).bytes == path + '\0',
               "that user's entry is in their own Run key");
  check.Expect(ReadEntry().status == ERROR_FILE_NOT_FOUND, "the machine's Run key is untouched");
  key->DeleteValue(kEntry);
  check.Expect(ReadEntry(HKEY_CURRENT_USER).status == ERROR_FILE_NOT_FOUND,
               "that user's remove takes their entry away");
  key->Close();
  // Restores full rights so that a later run's RegDeleteTreeA can remove the key.
  check.Expect(LetEveryoneHaveMachineRunKey(true), "the machine's Run key is writable again");
}

// CREATE_ALWAYS truncates an existing file. CloseHandle is called before the result is used, so
// the handle is closed even after a failed write.
bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  return CloseHandle(h) && ok;
}

// Asks only for FILE_WRITE_ATTRIBUTES. The null creation and access times leave those two
// unchanged.
bool SetWriteTime(const std::wstring& path, FILETIME time) {
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = SetFileTime(h, nullptr, nullptr, &time);
  return CloseHandle(h) && ok;
}

// If the attributes cannot be read, data stays zeroed and the zero time is returned.
FILETIME WriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// FILETIME counts 100-nanosecond ticks, so Later(t, 2) adds 20,000,000.
FILETIME Later(FILETIME t, int seconds) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  v.QuadPart += ULONGLONG(seconds) * 10'000'000;
  return {v.LowPart, v.HighPart};
}

void StampCases(WineChecks& check) {
  wchar_t temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  check.Expect(n > 0 && n < MAX_PATH, "the temporary folder is known");
  // The Czech letters in the folder and file names make the stamp go through wide paths.
  const std::wstring folder = std::wstring(temp, n) + L"MVsetup razítko ř";
  check.Expect(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS,
               "the stamp's folder is made");
  const std::wstring file = folder + L"\\Pole kůň.pol";
  const std::wstring other = folder + L"\\Pole kůň.pol.new-Abc123";
  // Failure is ignored, so a file left by an earlier run does not spoil the first stamp.
  DeleteFileW(file.c_str());

  check.Expect(StampOf(file) == FileStamp{}, "a missing file has the stamp of no file");
  check.Expect(WriteWhole(file, "[pole]\r\n"), "the file is written");
  const FileStamp first = StampOf(file);
  // "[pole]\r\n" is six characters plus CR and LF, so 8 bytes.
  check.Expect(first.exists && first.size == 8, "a written file has a stamp with its size");
  // Both clocks count from 1970 as the C library's does; a stamp that had kept the 1601 origin of
  // Windows would be centuries away.
  const std::int64_t cNow = std::int64_t(std::time(nullptr)) * 1'000'000'000;
  // One minute in nanoseconds, the tolerance between the two clocks.
  constexpr std::int64_t kMinute = 60'000'000'000;
  check.Expect(std::llabs(first.modifiedNs - cNow) < kMinute,
               "the stamp's time agrees with the C library's clock");
  check.Expect(std::llabs(FileClockNowNs() - cNow) < kMinute,
               "the file clock agrees with the C library's clock");

  const struct {
    const char* why;
    std::function<bool()> change;
    bool sameStamp;
  } changes[] = {
      {"looked at again, unchanged", [] { return true; }, true},
      {"rewritten longer", [&] { return WriteWhole(file, "[pole]\r\npocet=1\r\n"); }, false},
      {"rewritten with as many bytes, written later",
       [&] {
         // The time is taken before the rewrite and set two seconds later. The size stays 17
         // bytes, as "pocet=1" and "pocet=2" are the same length, so only the time can tell the
         // two apart.
         const FILETIME before = WriteTime(file);
         return WriteWhole(file, "[pole]\r\npocet=2\r\n") && SetWriteTime(file, Later(before, 2));
       },
       false},
      {"replaced by another file of the same size and time",
       [&] {
         // The new file has the same 17 bytes and is given the old file's write time before it is
         // moved over it. Expecting a different stamp requires StampOf to tell files apart by more
         // than size and write time.
         return WriteWhole(other, "[pole]\r\npocet=3\r\n") &&
                SetWriteTime(other, WriteTime(file)) &&
                MoveFileExW(other.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
       },
       false},
  };
  FileStamp before = first;
  for (const auto& c : changes) {
    const std::string why = std::string(c.why) + ": ";
    check.Expect(c.change(), why + "the change is made");
    const FileStamp after = StampOf(file);
    check.Expect(after.exists, why + "the file has a stamp");
    check.Expect((after == before) == c.sameStamp,
                 why + (c.sameStamp ? "the stamp stays" : "the stamp differs"));
    // Each change is compared with the stamp after the change before it, not with the first stamp.
    before = after;
  }
  check.Expect(DeleteFileW(file.c_str()), "the file is deleted");
  check.Expect(StampOf(file) == FileStamp{}, "a deleted file has the stamp of no file");
  // The result is not checked; the folder goes only if it is empty.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

// RunKeyCases runs first because it deletes the machine's key and starts from nothing;
// UserRunKeyCases then relies on that key existing.
int main() {
  WineChecks check("windows_services_test");
  RunKeyCases(check);
  UserRunKeyCases(check);
  StampCases(check);
  return check.ExitCode();
}
