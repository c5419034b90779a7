// A lock file in the user's runtime folder; the lock of a monitor that died is taken over.

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "monitor/InstanceLock.h"

namespace {

class LockFile final : public InstanceLock {
 public:
  LockFile()
      : m_lock(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                   .filePath(QStringLiteral("MV.lock"))) {
    m_lock.setStaleLockTime(0);
  }
  bool Take() { return m_lock.tryLock(0); }

 private:
  QLockFile m_lock;
};

}  // namespace

std::unique_ptr<InstanceLock> TakeInstanceLock() {
  auto lock = std::make_unique<LockFile>();
  if (!lock->Take()) return nullptr;
  return lock;
}
