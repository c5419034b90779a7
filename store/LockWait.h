#pragma once
// A save that finds its file held by another program waits a few seconds for it, with the window
// unable to answer meanwhile. Whoever shows the windows is told when such a wait starts and ends,
// so that the user sees the wait pointer rather than a window that seems to hang.

#include <functional>

// Set once at start-up, before any save: told true when a wait starts and false when it ends, on
// the thread that saves. Empty: nobody is told. Gives back the notice it replaces.
std::function<void(bool waiting)> SetLockWaitNotice(std::function<void(bool waiting)> notice);

// A wait for a file that another program holds, from its making to its end. A notice that fails
// leaves the wait as it is: the save goes on, only the pointer does not tell.
class LockWait {
 public:
  LockWait() noexcept;
  ~LockWait();
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

 private:
  bool m_told = false;  // the start was told, so the end is too
};
