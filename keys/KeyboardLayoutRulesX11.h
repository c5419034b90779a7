#pragma once
// The rule by which a key of an X keyboard gives a Windows virtual-key code, as a plain function,
// so that the code a hot-key field stores and the keys the monitor program grabs for it come from
// one place.

#include <cstdint>
#include <string_view>

// The code Windows gives for the key that the X server names `keyName` (its XKB key name: "AE02"
// for the key 2 of the number row, "FK05" for F5) and that types `keysym` on the active layout,
// named `layoutName` ("Czech", "English (US)"), with only the lock modifiers applied. Letters
// follow the layout; the number row and the punctuation keys give the codes of their places on
// the Windows Czech layout (Czech and Slovak layouts) or the US one (any other), whatever they
// type; every other key goes by what it types. 0 for a key that Windows has no code for.
std::uint8_t VirtualKeyOfX11Key(std::string_view layoutName, std::string_view keyName,
                                std::uint32_t keysym);
