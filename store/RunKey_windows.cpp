// The Run keys of the registry, through the registry services alone: the machine's where this user
// may write it, else the user's own (store/RunKeyPlaces.h).

#include <windows.h>

#include "store/RunKey.h"
#include "store/RunKeyPlaces.h"

namespace {

// Without the leading separator that would name it from the root: the registry services take
// paths below the root key.
constexpr char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The key below `root`, created when missing, with the access a set and a delete need; null when
// this user may not have it so.
HKEY OpenForWriting(HKEY root) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, kRunKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

class RegistryRunKey final : public RunKey {
 public:
  ~RegistryRunKey() override { Close(); }

  bool Open() override {
    Close();
    m_machine = OpenForWriting(HKEY_LOCAL_MACHINE);
    m_user = OpenForWriting(HKEY_CURRENT_USER);
    return m_machine || m_user;
  }

  bool SetValue(const std::string& name, const std::string& path) override {
    bool set = false;
    for (const RunKeyStep& step : RunKeySteps(true, m_machine != nullptr, m_user != nullptr)) {
      const HKEY key = KeyAt(step.root);
      if (step.kind == RunKeyStep::Delete) {
        RegDeleteValueA(key, name.c_str());
        continue;
      }
      // REG_SZ data is stored with its terminating NUL.
      set =
          RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>(path.size() + 1)) == ERROR_SUCCESS;
      if (!set) return false;
    }
    return set;
  }

  void DeleteValue(const std::string& name) noexcept override {
    for (const RunKeyStep& step : RunKeySteps(false, m_machine != nullptr, m_user != nullptr))
      RegDeleteValueA(KeyAt(step.root), name.c_str());
  }

  void Close() noexcept override {
    for (HKEY* key : {&m_machine, &m_user}) {
      if (*key) RegCloseKey(*key);
      *key = nullptr;
    }
  }

 private:
  HKEY KeyAt(RunKeyRoot root) const { return root == RunKeyRoot::Machine ? m_machine : m_user; }

  HKEY m_machine = nullptr;  // each null while not open for writing
  HKEY m_user = nullptr;
};

}  // namespace

std::unique_ptr<RunKey> MakePlatformRunKey() { return std::make_unique<RegistryRunKey>(); }
