#pragma once
// One monitor program per user session: a second one would start every program twice.

#include <memory>

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
};

// The session's lock, held while the object lives; nothing when another monitor holds it.
std::unique_ptr<InstanceLock> TakeInstanceLock();
