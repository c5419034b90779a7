#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSet>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>

#include "monitor/GlobalHotKeys.h"
#include "windows/vcl/KeyboardLayout.h"

namespace {

constexpr xcb_keysym_t kNumLockSym = 0xff7f;  // XK_Num_Lock
constexpr std::uint16_t kModifierMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// The X modifiers of a shortcut code; Alt is Mod1 on every usual keyboard map.
std::uint16_t XModifiersOf(ShortcutCode code) {
  std::uint16_t mods = 0;
  if (code & kShortcutShift) mods |= XCB_MOD_MASK_SHIFT;
  if (code & kShortcutCtrl) mods |= XCB_MOD_MASK_CONTROL;
  if (code & kShortcutAlt) mods |= XCB_MOD_MASK_1;
  return mods;
}

// The modifier bit that Num Lock sets on this server's keyboard map (Mod2 almost everywhere, but
// the map decides); 0 when no modifier carries it.
std::uint16_t NumLockMask(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> keyboard(
      xcb_get_keyboard_mapping_reply(
          connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr),
      &std::free);
  std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> modifiers(
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
      &std::free);
  if (!keyboard || !modifiers) return 0;
  QSet<xcb_keycode_t> numLockKeys;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
  const int perKey = keyboard->keysyms_per_keycode;
  for (int key = 0; key < count; ++key)
    for (int level = 0; level < perKey; ++level)
      if (syms[key * perKey + level] == kNumLockSym)
        numLockKeys.insert(xcb_keycode_t(setup->min_keycode + key));
  const xcb_keycode_t* mapped = xcb_get_modifier_mapping_keycodes(modifiers.get());
  const int perModifier = modifiers->keycodes_per_modifier;
  for (int modifier = 0; modifier < 8; ++modifier)
    for (int i = 0; i < perModifier; ++i)
      if (numLockKeys.contains(mapped[modifier * perModifier + i]))
        return std::uint16_t(1u << modifier);
  return 0;
}

class X11GlobalHotKeys final : public GlobalHotKeys, public QAbstractNativeEventFilter {
 public:
  X11GlobalHotKeys() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_numLock = NumLockMask(m_connection);
    qGuiApp->installNativeEventFilter(this);
  }

  ~X11GlobalHotKeys() override {
    if (!m_connection) return;
    qGuiApp->removeNativeEventFilter(this);
    Release();
    xcb_flush(m_connection);
  }

  std::vector<ShortcutCode> Grab(const std::vector<ShortcutCode>& codes) override {
    std::vector<ShortcutCode> held;
    if (!m_connection) return held;
    Release();
    // The same key pressed with Caps Lock or Num Lock on is still the hot key.
    const std::array<std::uint16_t, 4> locks = {0, XCB_MOD_MASK_LOCK, m_numLock,
                                                std::uint16_t(XCB_MOD_MASK_LOCK | m_numLock)};
    for (ShortcutCode code : codes) {
      if (code == 0) continue;
      const std::uint16_t mods = XModifiersOf(code);
      bool refused = false;
      for (std::uint32_t key : NativeKeysOfVirtualKey(std::uint8_t(code & 0xFF))) {
        const Key grabbed{xcb_keycode_t(key), mods};
        if (m_grabbed.count(grabbed)) continue;  // two codes for one key: the first keeps it
        for (std::size_t i = 0; i < locks.size(); ++i) {
          if (i > 0 && locks[i] == locks[i - 1]) continue;  // no Num Lock modifier on this map
          xcb_generic_error_t* error = xcb_request_check(
              m_connection,
              xcb_grab_key_checked(m_connection, 1, m_root, mods | locks[i], grabbed.keycode,
                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
          if (error) {
            refused = true;
            std::free(error);
          } else {
            m_lockVariants.push_back({grabbed.keycode, std::uint16_t(mods | locks[i])});
          }
        }
        m_grabbed.emplace(grabbed, code);
      }
      if (refused) held.push_back(code);
    }
    xcb_flush(m_connection);
    return held;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != m_root) return false;
    const auto found =
        m_grabbed.find({press->detail, std::uint16_t(press->state & kModifierMasks)});
    if (found == m_grabbed.end()) return false;
    emit Pressed(found->second);
    return true;
  }

 private:
  struct Key {
    xcb_keycode_t keycode;
    std::uint16_t modifiers;
    bool operator<(const Key& other) const {
      return std::pair(keycode, modifiers) < std::pair(other.keycode, other.modifiers);
    }
  };

  void Release() {
    for (const Key& key : m_lockVariants)
      xcb_ungrab_key(m_connection, key.keycode, m_root, key.modifiers);
    m_lockVariants.clear();
    m_grabbed.clear();
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
  std::uint16_t m_numLock = 0;
  std::map<Key, ShortcutCode> m_grabbed;  // key and Shift/Ctrl/Alt, to the code it stands for
  std::vector<Key> m_lockVariants;        // every grab this program holds, to release them
};

}  // namespace

std::unique_ptr<GlobalHotKeys> MakeGlobalHotKeys() { return std::make_unique<X11GlobalHotKeys>(); }
