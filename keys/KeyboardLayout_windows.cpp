// The keyboard layout on Windows, which gives every key press its virtual-key code itself.

#include <QKeyEvent>

#include "keys/KeyboardLayout.h"
#include "keys/VirtualKeys.h"

std::uint8_t VirtualKeyOfPress(const QKeyEvent& event) {
  // Qt hands on the virtual-key code that Windows gave the key press on its active layout. A press
  // that has none was made by a program (the tests' simulated keys): only Qt's key tells it.
  const quint32 code = event.nativeVirtualKey();
  if (code != 0 && code <= 0xFF) return static_cast<std::uint8_t>(code);
  return VirtualKeyFromQt(event.key(), event.modifiers() & Qt::KeypadModifier);
}

std::vector<std::uint32_t> NativeKeysOfVirtualKey(std::uint8_t code) {
  // Windows registers a hot key by its virtual-key code itself.
  if (code == 0) return {};
  return {code};
}
