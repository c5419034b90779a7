#include "store/LockWait.h"

#include <utility>

namespace {

std::function<void(bool waiting)>& Notice() {
  static std::function<void(bool waiting)> notice;
  return notice;
}

// A notice that fails leaves the save to go on without it.
bool Told(bool waiting) noexcept {
  if (!Notice()) return false;
  try {
    Notice()(waiting);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

std::function<void(bool waiting)> SetLockWaitNotice(std::function<void(bool waiting)> notice) {
  return std::exchange(Notice(), std::move(notice));
}

LockWait::LockWait() noexcept : m_told(Told(true)) {}

LockWait::~LockWait() {
  if (m_told) Told(false);
}
