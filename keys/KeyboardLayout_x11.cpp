// The keyboard layout on X11: the X server's keyboard map, read with libxkbcommon, tells which key
// a key code is and what it types on the active layout.

#include <xkbcommon/xkbcommon-x11.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <memory>
#include <optional>

#include "keys/KeyboardLayout.h"
#include "keys/KeyboardLayoutRulesX11.h"
#include "keys/VirtualKeys.h"

namespace {

struct ContextDeleter {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateDeleter {
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};

// The keyboard of the X server as it is at this moment. It is read anew for every question: the
// user may switch the layout at any time, and a hot key is pressed or grabbed seldom.
class ServerKeyboard {
 public:
  // Empty when the program does not run on an X server (the offscreen platform of the tests) or
  // the server's keyboard cannot be read.
  static std::optional<ServerKeyboard> Read() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    if (!xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
      return std::nullopt;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device == -1) return std::nullopt;
    ServerKeyboard keyboard;
    keyboard.m_context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!keyboard.m_context) return std::nullopt;
    keyboard.m_keymap.reset(xkb_x11_keymap_new_from_device(keyboard.m_context.get(), connection,
                                                           device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keyboard.m_keymap) return std::nullopt;
    const std::unique_ptr<xkb_state, StateDeleter> serverState(
        xkb_x11_state_new_from_device(keyboard.m_keymap.get(), connection, device));
    if (!serverState) return std::nullopt;
    keyboard.m_layout = xkb_state_serialize_layout(serverState.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    keyboard.m_locks = xkb_state_serialize_mods(serverState.get(), XKB_STATE_MODS_LOCKED);
    const xkb_mod_index_t numLock =
        xkb_keymap_mod_get_index(keyboard.m_keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID) keyboard.m_numLockMask = xkb_mod_mask_t{1} << numLock;
    return keyboard;
  }

  // The code of the key as it is pressed now: what it types on the active layout with the locks
  // that are on, whatever Shift, Ctrl and Alt do to it (Ctrl+Alt+F5 stays F5, as on Windows).
  std::uint8_t VirtualKeyOf(xkb_keycode_t key) const {
    const auto state = StateWithLocks(m_locks);
    return state ? VirtualKeyIn(*state, key) : 0;
  }

  // Every code the key gives with Num Lock on or off: a hot key on the pad must be caught whatever
  // state Num Lock is in when it is grabbed.
  std::vector<std::uint32_t> KeysOf(std::uint8_t code) const {
    std::vector<std::uint32_t> keys;
    const auto numLockOff = StateWithLocks(m_locks & ~m_numLockMask);
    const auto numLockOn = StateWithLocks(m_locks | m_numLockMask);
    if (!numLockOff || !numLockOn) return keys;
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap.get());
    for (xkb_keycode_t key = xkb_keymap_min_keycode(m_keymap.get()); key <= last; ++key) {
      if (VirtualKeyIn(*numLockOff, key) == code || VirtualKeyIn(*numLockOn, key) == code)
        keys.push_back(key);
    }
    return keys;
  }

 private:
  ServerKeyboard() = default;

  // The active layout with these locks on and no other modifier held.
  std::unique_ptr<xkb_state, StateDeleter> StateWithLocks(xkb_mod_mask_t locks) const {
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(m_keymap.get()));
    if (state) xkb_state_update_mask(state.get(), 0, 0, locks, 0, 0, m_layout);
    return state;
  }

  std::uint8_t VirtualKeyIn(xkb_state& state, xkb_keycode_t key) const {
    const char* name = xkb_keymap_key_get_name(m_keymap.get(), key);
    if (!name) return 0;
    const char* layout = xkb_keymap_layout_get_name(m_keymap.get(), m_layout);
    return VirtualKeyOfX11Key(layout ? layout : "", name, xkb_state_key_get_one_sym(&state, key));
  }

  std::unique_ptr<xkb_context, ContextDeleter> m_context;
  std::unique_ptr<xkb_keymap, KeymapDeleter> m_keymap;
  xkb_layout_index_t m_layout = 0;
  xkb_mod_mask_t m_locks = 0;
  xkb_mod_mask_t m_numLockMask = 0;
};

}  // namespace

std::uint8_t VirtualKeyOfPress(const QKeyEvent& event) {
  // On X11 the native scan code is the X key code. A press that has none was made by a program
  // (the tests' simulated keys, or any press on the offscreen platform): only Qt's key tells it.
  if (event.nativeScanCode() != 0) {
    if (const std::optional<ServerKeyboard> keyboard = ServerKeyboard::Read())
      return keyboard->VirtualKeyOf(event.nativeScanCode());
  }
  return VirtualKeyFromQt(event.key(), event.modifiers() & Qt::KeypadModifier);
}

std::vector<std::uint32_t> NativeKeysOfVirtualKey(std::uint8_t code) {
  if (code == 0) return {};
  const std::optional<ServerKeyboard> keyboard = ServerKeyboard::Read();
  if (!keyboard) return {};
  return keyboard->KeysOf(code);
}
