// RegisterHotKey: Windows itself finds the key that gives a virtual-key code in the layout in
// use, so the keys follow every change of layout without a word to this program. The keys are
// registered for a message-only window of their own: a message to the thread alone would be lost
// in any modal loop that Windows runs (a window being moved, a native dialog).

#include <windows.h>

#include <algorithm>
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

constexpr wchar_t kWindowClass[] = L"MivokHotKeys";

class WindowsGlobalHotKeys final : public GlobalHotKeys {
 public:
  WindowsGlobalHotKeys() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowsGlobalHotKeys::WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // Made once per process; a second object finds the class there already.
    RegisterClassExW(&windowClass);
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               windowClass.hInstance, nullptr);
    if (m_window) SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  ~WindowsGlobalHotKeys() override {
    Grab({});
    if (m_window) DestroyWindow(m_window);
  }

  // Every Windows desktop lends a program its hot keys.
  std::optional<QString> WhyNoKeys() const override { return std::nullopt; }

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
      const int id = m_nextId++;
      if (m_window && RegisterHotKey(m_window, id, WindowsModifiersOf(code), code & 0xFF))
        registered.emplace(code, id);
      else
        held.push_back(code);
    }
    for (const auto& [code, id] : m_registered)
      if (!registered.count(code)) UnregisterHotKey(m_window, id);
    m_registered = std::move(registered);
    return held;
  }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<WindowsGlobalHotKeys*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_HOTKEY || !self) return DefWindowProcW(window, message, wParam, lParam);
    // Found first: what the key does may register the keys anew.
    const auto found =
        std::find_if(self->m_registered.begin(), self->m_registered.end(),
                     [&](const auto& entry) { return WPARAM(entry.second) == wParam; });
    if (found != self->m_registered.end()) emit self->Pressed(found->first);
    return 0;
  }

  HWND m_window = nullptr;
  std::map<ShortcutCode, int> m_registered;  // each code to the id of its registration
  int m_nextId = 1;                          // ids 0 to 0xBFFF are the application's own
};

}  // namespace

std::unique_ptr<GlobalHotKeys> MakeGlobalHotKeys() {
  return std::make_unique<WindowsGlobalHotKeys>();
}
