// RegisterHotKey: Windows itself finds the key that gives a virtual-key code in the layout in
// use, so the keys follow every change of layout without a word to this program.

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <map>

#include "monitor/GlobalHotKeys.h"

namespace {

UINT WindowsModifiersOf(ShortcutCode code) {
  // Held down, a hot key would otherwise come again at every repeat of the keyboard.
  UINT modifiers = MOD_NOREPEAT;
  if (code & kShortcutShift) modifiers |= MOD_SHIFT;
  if (code & kShortcutCtrl) modifiers |= MOD_CONTROL;
  if (code & kShortcutAlt) modifiers |= MOD_ALT;
  return modifiers;
}

class WindowsGlobalHotKeys final : public GlobalHotKeys, public QAbstractNativeEventFilter {
 public:
  WindowsGlobalHotKeys() { qGuiApp->installNativeEventFilter(this); }

  ~WindowsGlobalHotKeys() override {
    qGuiApp->removeNativeEventFilter(this);
    Grab({});
  }

  std::vector<ShortcutCode> Grab(const std::vector<ShortcutCode>& codes) override {
    std::vector<ShortcutCode> held;
    // The new keys are registered before the old ones go, and a key registered already stays:
    // a hot key pressed meanwhile never reaches another program.
    std::map<ShortcutCode, int> registered;
    for (ShortcutCode code : codes) {
      if (code == 0 || registered.count(code)) continue;
      if (const auto kept = m_registered.find(code); kept != m_registered.end()) {
        registered.insert(*kept);
        continue;
      }
      // Without a window: WM_HOTKEY comes to this thread's queue, where the filter sees it.
      const int id = m_nextId++;
      if (RegisterHotKey(nullptr, id, WindowsModifiersOf(code), code & 0xFF))
        registered.emplace(code, id);
      else
        held.push_back(code);
    }
    for (const auto& [code, id] : m_registered)
      if (!registered.count(code)) UnregisterHotKey(nullptr, id);
    m_registered = std::move(registered);
    return held;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY || msg->hwnd != nullptr) return false;
    for (const auto& [code, id] : m_registered) {
      if (WPARAM(id) != msg->wParam) continue;
      emit Pressed(code);
      return true;
    }
    return false;
  }

 private:
  std::map<ShortcutCode, int> m_registered;  // each code to the id of its registration
  int m_nextId = 1;                          // ids 0 to 0xBFFF are the application's own
};

}  // namespace

std::unique_ptr<GlobalHotKeys> MakeGlobalHotKeys() {
  return std::make_unique<WindowsGlobalHotKeys>();
}
