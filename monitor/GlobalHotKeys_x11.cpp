#include <xcb/xcb.h>
// xkb.h names a member `explicit`, a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "keys/KeyboardLayout.h"
#include "monitor/GlobalHotKeys.h"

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
    WatchKeyboard();
    qGuiApp->installNativeEventFilter(this);
  }

  ~X11GlobalHotKeys() override {
    if (!m_connection) return;
    qGuiApp->removeNativeEventFilter(this);
    Grab({});
  }

  std::vector<ShortcutCode> Grab(const std::vector<ShortcutCode>& codes) override {
    std::vector<ShortcutCode> held;
    if (!m_connection) return held;
    // The new grabs are made before the old ones go, and a grab held already stays: a hot key
    // pressed meanwhile never reaches another program.
    std::map<Key, ShortcutCode> grabbed;
    std::set<Key> variants;
    // The same key pressed with Caps Lock or Num Lock on is still the hot key.
    const std::array<std::uint16_t, 4> locks = {0, XCB_MOD_MASK_LOCK, m_numLock,
                                                std::uint16_t(XCB_MOD_MASK_LOCK | m_numLock)};
    for (ShortcutCode code : codes) {
      if (code == 0) continue;
      const std::uint16_t mods = XModifiersOf(code);
      bool refused = false;
      for (std::uint32_t key : NativeKeysOfVirtualKey(std::uint8_t(code & 0xFF))) {
        const Key hotKey{xcb_keycode_t(key), mods};
        if (grabbed.count(hotKey)) continue;  // two codes for one key: the first keeps it
        for (std::uint16_t lock : locks) {
          const Key variant{hotKey.keycode, std::uint16_t(mods | lock)};
          if (variants.count(variant)) continue;  // no Num Lock modifier on this map
          if (m_variants.count(variant) || GrabKey(variant))
            variants.insert(variant);
          else
            refused = true;
        }
        grabbed.emplace(hotKey, code);
      }
      if (refused) held.push_back(code);
    }
    for (const Key& old : m_variants)
      if (!variants.count(old)) xcb_ungrab_key(m_connection, old.keycode, m_root, old.modifiers);
    m_variants = std::move(variants);
    m_grabbed = std::move(grabbed);
    xcb_flush(m_connection);
    return held;
  }

  std::optional<QString> WhyNoKeys() const override { return std::nullopt; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (m_xkbEvent && (event->response_type & 0x7F) == m_xkbEvent) {
      KeyboardEvent(static_cast<const xcb_xkb_state_notify_event_t*>(message));
      return false;  // Qt follows the keyboard by the same events
    }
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

  // Asks for word of a new keyboard map and of a switch of layout (XKB group). Every XKB event
  // shares the first bytes of a state notification: its kind is xkbType.
  void WatchKeyboard() {
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(m_connection, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    constexpr std::uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                      XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                      XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    // All the details of these kinds, as Qt asks for them on the same connection, so that
    // neither narrows what the other gets.
    constexpr std::uint16_t kEveryMapPart = 0xFF;
    xcb_xkb_select_events(m_connection, XCB_XKB_ID_USE_CORE_KBD, kEvents, 0, kEvents, kEveryMapPart,
                          kEveryMapPart, nullptr);
    m_xkbEvent = xkb->first_event;
    // A burst of them (setxkbmap sends several) is one change.
    m_changed.setSingleShot(true);
    QObject::connect(&m_changed, &QTimer::timeout, this, [this] {
      m_numLock = NumLockMask(m_connection);
      emit KeyboardChanged();
    });
  }

  void KeyboardEvent(const xcb_xkb_state_notify_event_t* event) {
    switch (event->xkbType) {
      case XCB_XKB_NEW_KEYBOARD_NOTIFY:
      case XCB_XKB_MAP_NOTIFY:
        m_changed.start(0);
        break;
      case XCB_XKB_STATE_NOTIFY:
        // Most state changes are modifiers pressed and released; only the layout matters here.
        if (event->changed & XCB_XKB_STATE_PART_GROUP_STATE) m_changed.start(0);
        break;
    }
  }

  // False when another program holds the key.
  bool GrabKey(const Key& key) {
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_grab_key_checked(m_connection, 1, m_root, key.modifiers, key.keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool refused = error != nullptr;
    std::free(error);
    return !refused;
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
  std::uint16_t m_numLock = 0;
  std::uint8_t m_xkbEvent = 0;  // the XKB extension's event code, 0 without it
  QTimer m_changed;
  std::map<Key, ShortcutCode> m_grabbed;  // key and Shift/Ctrl/Alt, to the code it stands for
  std::set<Key> m_variants;               // every grab this program holds, to release them
};

}  // namespace

std::unique_ptr<GlobalHotKeys> MakeX11GlobalHotKeys() {
  return std::make_unique<X11GlobalHotKeys>();
}
