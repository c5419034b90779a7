#pragma once
// The machine's list of programs that start at log-on: the Run key of the Windows registry, or what
// stands in for it on other desktops. Free of Qt, so that each platform's file builds on its own.

#include <memory>
#include <string>

class RunKey {
 public:
  virtual ~RunKey() = default;

  // Opens the list, creating it if missing; on failure nothing is open.
  virtual bool Open() = 0;
  // Sets the entry `name` to start the program at `path` (in the file system's 8-bit form); false
  // when nothing is open or the entry cannot be written.
  virtual bool SetValue(const std::string& name, const std::string& path) = 0;
  // A character that the list cannot name a program with (in the file system's 8-bit form), as
  // the system would start nothing or another file; 0 when there is none. The Run key holds any.
  virtual char UnwritableCharacter(const std::string&) const { return 0; }
  // Removes the entry; a missing entry, a missing list or a refusal go unremarked.
  virtual void DeleteValue(const std::string& name) noexcept = 0;
  virtual void Close() noexcept = 0;
};

// The list of the platform the program runs on, not yet open.
std::unique_ptr<RunKey> MakePlatformRunKey();
