#include "keys/KeyboardLayoutRulesX11.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

struct PlaceRow {
  std::string_view keyName;
  std::uint8_t czech;
  std::uint8_t us;
};

// Windows gives these keys the codes of their places: the number row its digits (on the Czech
// layout ě is the key 2), the other keys the VK_OEM_* codes its layout assigns them. The Czech
// and the Slovak layout share theirs; three keys differ from the US layout's, which stands for
// every other layout here. The characters are those of the Czech layout, for the reader.
constexpr PlaceRow kPlaces[] = {
    {"TLDE", 0xC0, 0xC0},  // ; °   VK_OEM_3
    {"AE01", 0x31, 0x31},  // + 1
    {"AE02", 0x32, 0x32},  // ě 2
    {"AE03", 0x33, 0x33},  // š 3
    {"AE04", 0x34, 0x34},  // č 4
    {"AE05", 0x35, 0x35},  // ř 5
    {"AE06", 0x36, 0x36},  // ž 6
    {"AE07", 0x37, 0x37},  // ý 7
    {"AE08", 0x38, 0x38},  // á 8
    {"AE09", 0x39, 0x39},  // í 9
    {"AE10", 0x30, 0x30},  // é 0
    {"AE11", 0xBB, 0xBD},  // = %   VK_OEM_PLUS; US: - _ VK_OEM_MINUS
    {"AE12", 0xBF, 0xBB},  // ´ ˇ   VK_OEM_2; US: = + VK_OEM_PLUS
    {"AD11", 0xDB, 0xDB},  // ú /   VK_OEM_4
    {"AD12", 0xDD, 0xDD},  // ) (   VK_OEM_6
    {"AC10", 0xBA, 0xBA},  // ů "   VK_OEM_1
    {"AC11", 0xDE, 0xDE},  // § !   VK_OEM_7
    {"BKSL", 0xDC, 0xDC},  // ¨ '   VK_OEM_5
    {"AB08", 0xBC, 0xBC},  // , ?   VK_OEM_COMMA
    {"AB09", 0xBE, 0xBE},  // . :   VK_OEM_PERIOD
    {"AB10", 0xBD, 0xBF},  // - _   VK_OEM_MINUS; US: / ? VK_OEM_2
    {"LSGT", 0xE2, 0xE2},  // \ |   VK_OEM_102, the extra key beside the left Shift
};

struct KeysymRow {
  std::uint32_t keysym;
  std::uint8_t code;
};

// The keys that go by what they type, other than letters, function keys and the pad's digits. The
// pad's keys type their digits with Num Lock on and move the cursor with it off, as on Windows.
constexpr KeysymRow kKeysyms[] = {
    {XKB_KEY_Break, 0x03},
    {XKB_KEY_Cancel, 0x03},
    {XKB_KEY_BackSpace, 0x08},
    {XKB_KEY_Tab, 0x09},
    {XKB_KEY_ISO_Left_Tab, 0x09},
    {XKB_KEY_KP_Tab, 0x09},
    {XKB_KEY_Clear, 0x0C},
    {XKB_KEY_Begin, 0x0C},
    {XKB_KEY_KP_Begin, 0x0C},
    {XKB_KEY_Return, 0x0D},
    {XKB_KEY_KP_Enter, 0x0D},
    {XKB_KEY_Pause, 0x13},
    {XKB_KEY_Caps_Lock, 0x14},
    {XKB_KEY_Hiragana_Katakana, 0x15},
    {XKB_KEY_Hangul, 0x15},
    {XKB_KEY_Kanji, 0x19},
    {XKB_KEY_Hangul_Hanja, 0x19},
    {XKB_KEY_Escape, 0x1B},
    {XKB_KEY_Henkan_Mode, 0x1C},
    {XKB_KEY_Muhenkan, 0x1D},
    {XKB_KEY_space, 0x20},
    {XKB_KEY_KP_Space, 0x20},
    {XKB_KEY_Prior, 0x21},
    {XKB_KEY_KP_Prior, 0x21},
    {XKB_KEY_Next, 0x22},
    {XKB_KEY_KP_Next, 0x22},
    {XKB_KEY_End, 0x23},
    {XKB_KEY_KP_End, 0x23},
    {XKB_KEY_Home, 0x24},
    {XKB_KEY_KP_Home, 0x24},
    {XKB_KEY_Left, 0x25},
    {XKB_KEY_KP_Left, 0x25},
    {XKB_KEY_Up, 0x26},
    {XKB_KEY_KP_Up, 0x26},
    {XKB_KEY_Right, 0x27},
    {XKB_KEY_KP_Right, 0x27},
    {XKB_KEY_Down, 0x28},
    {XKB_KEY_KP_Down, 0x28},
    {XKB_KEY_Select, 0x29},
    {XKB_KEY_Execute, 0x2B},
    {XKB_KEY_Print, 0x2C},
    {XKB_KEY_Sys_Req, 0x2C},
    {XKB_KEY_Insert, 0x2D},
    {XKB_KEY_KP_Insert, 0x2D},
    {XKB_KEY_Delete, 0x2E},
    {XKB_KEY_KP_Delete, 0x2E},
    {XKB_KEY_Help, 0x2F},
    {XKB_KEY_Menu, 0x5D},
    {XKB_KEY_XF86Sleep, 0x5F},
    {XKB_KEY_KP_Multiply, 0x6A},
    {XKB_KEY_KP_Add, 0x6B},
    {XKB_KEY_KP_Subtract, 0x6D},
    // The pad's decimal key types a comma on the Czech layout; Windows gives it VK_DECIMAL all
    // the same.
    {XKB_KEY_KP_Decimal, 0x6E},
    {XKB_KEY_KP_Separator, 0x6E},
    {XKB_KEY_KP_Divide, 0x6F},
    {XKB_KEY_Num_Lock, 0x90},
    {XKB_KEY_Scroll_Lock, 0x91},
    {XKB_KEY_XF86Back, 0xA6},
    {XKB_KEY_XF86Forward, 0xA7},
    {XKB_KEY_XF86Refresh, 0xA8},
    {XKB_KEY_XF86Stop, 0xA9},
    {XKB_KEY_XF86Search, 0xAA},
    {XKB_KEY_XF86Favorites, 0xAB},
    {XKB_KEY_XF86HomePage, 0xAC},
    {XKB_KEY_XF86AudioMute, 0xAD},
    {XKB_KEY_XF86AudioLowerVolume, 0xAE},
    {XKB_KEY_XF86AudioRaiseVolume, 0xAF},
    {XKB_KEY_XF86AudioNext, 0xB0},
    {XKB_KEY_XF86AudioPrev, 0xB1},
    {XKB_KEY_XF86AudioStop, 0xB2},
    {XKB_KEY_XF86AudioPlay, 0xB3},
    {XKB_KEY_XF86AudioPause, 0xB3},
    {XKB_KEY_XF86Mail, 0xB4},
    {XKB_KEY_XF86AudioMedia, 0xB5},
    {XKB_KEY_XF86MyComputer, 0xB6},
    {XKB_KEY_XF86Calculator, 0xB7},
};

bool InRange(std::uint32_t value, std::uint32_t first, std::uint32_t last) {
  return value >= first && value <= last;
}

}  // namespace

std::uint8_t VirtualKeyOfX11Key(std::string_view layoutName, std::string_view keyName,
                                std::uint32_t keysym) {
  // A letter first: where a layout puts a letter on a punctuation key (ů's place holds m on the
  // French layout), Windows gives the letter's code there.
  if (InRange(keysym, XKB_KEY_a, XKB_KEY_z))
    return static_cast<std::uint8_t>('A' + keysym - XKB_KEY_a);
  if (InRange(keysym, XKB_KEY_A, XKB_KEY_Z))
    return static_cast<std::uint8_t>('A' + keysym - XKB_KEY_A);
  const bool czechPlaces = layoutName.starts_with("Czech") || layoutName.starts_with("Slovak");
  for (const PlaceRow& row : kPlaces)
    if (row.keyName == keyName) return czechPlaces ? row.czech : row.us;
  if (InRange(keysym, XKB_KEY_F1, XKB_KEY_F24))
    return static_cast<std::uint8_t>(0x70 + keysym - XKB_KEY_F1);
  if (InRange(keysym, XKB_KEY_KP_0, XKB_KEY_KP_9))
    return static_cast<std::uint8_t>(0x60 + keysym - XKB_KEY_KP_0);
  for (const KeysymRow& row : kKeysyms)
    if (row.keysym == keysym) return row.code;
  return 0;
}
