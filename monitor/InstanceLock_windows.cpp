// A named mutex in the session's own namespace ("Local\"): Windows removes it with the last
// handle, so the lock of a monitor that died goes with it.

#include <windows.h>

#include "monitor/InstanceLock.h"
#include "monitor/SystemLog.h"

namespace {

class SessionMutex final : public InstanceLock {
 public:
  explicit SessionMutex(HANDLE mutex) : m_mutex(mutex) {}
  ~SessionMutex() override {
    if (m_mutex) CloseHandle(m_mutex);
  }

 private:
  HANDLE m_mutex;
};

}  // namespace

std::unique_ptr<InstanceLock> TakeInstanceLock() {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\Mivok.MV");
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  // The name may be held by an object of another kind; better one monitor too many than none.
  if (!mutex)
    LogToSystem(QStringLiteral("Mivok nemůže ověřit, zda už běží (chyba %1).").arg(GetLastError()));
  return std::make_unique<SessionMutex>(mutex);
}
