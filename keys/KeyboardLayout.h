#pragma once
// Which Windows virtual-key code a key gives on the active keyboard layout, and back. The monitor
// program registers its hot keys by these codes, so a key stored here must be the one Windows
// reports for the same key: on the Czech layout the number row gives the digits' codes (Ctrl+ě is
// Ctrl+2) and the punctuation keys give the VK_OEM_* codes of their places.

#include <cstdint>
#include <vector>

class QKeyEvent;

// The Windows virtual-key code that this key press gives on the active keyboard layout; 0 for none.
std::uint8_t VirtualKeyOfPress(const QKeyEvent& event);

// The native key codes (X key codes on X11) whose press gives this virtual-key code on the active
// layout, empty when no key does: the inverse of VirtualKeyOfPress, for grabbing a hot key. On X11
// it reads the keyboard of the running QGuiApplication's X server, and is empty without one.
std::vector<std::uint32_t> NativeKeysOfVirtualKey(std::uint8_t code);
