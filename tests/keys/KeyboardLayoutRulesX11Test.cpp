// The rule that gives an X key its Windows virtual-key code.

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "keys/KeyboardLayoutRulesX11.h"

namespace {

TEST(VirtualKeyOfX11Key, GivesTheCodeWindowsGivesTheSameKeyOnTheCzechLayout) {
  struct Case {
    const char* name;
    const char* keyName;
    std::uint32_t keysym;
    int code;
  };
  const Case cases[] = {
      {"ě is the key 2", "AE02", XKB_KEY_ecaron, 0x32},
      {"é is the key 0", "AE10", XKB_KEY_eacute, 0x30},
      {"+ is the key 1", "AE01", XKB_KEY_plus, 0x31},
      {"the digit itself, on a layout that types it", "AE02", XKB_KEY_2, 0x32},
      {"; left of the number row", "TLDE", XKB_KEY_semicolon, 0xC0},
      {"= after é", "AE11", XKB_KEY_equal, 0xBB},
      {"the dead acute after =", "AE12", XKB_KEY_dead_acute, 0xBF},
      {"ú", "AD11", XKB_KEY_uacute, 0xDB},
      {") after ú", "AD12", XKB_KEY_parenright, 0xDD},
      {"ů", "AC10", XKB_KEY_uring, 0xBA},
      {"§ after ů", "AC11", XKB_KEY_section, 0xDE},
      {"the dead diaeresis above Enter", "BKSL", XKB_KEY_dead_diaeresis, 0xDC},
      {"comma", "AB08", XKB_KEY_comma, 0xBC},
      {"full stop", "AB09", XKB_KEY_period, 0xBE},
      {"minus, where a US layout has the slash", "AB10", XKB_KEY_minus, 0xBD},
      {"backslash beside the left Shift", "LSGT", XKB_KEY_backslash, 0xE2},
      {"the key labelled Z on QWERTZ", "AD06", XKB_KEY_z, 0x5A},
      {"the key labelled Y on QWERTZ", "AB01", XKB_KEY_y, 0x59},
      {"a capital with Caps Lock on", "AC01", XKB_KEY_A, 0x41},
      {"a letter where the Czech layout has ů (French m)", "AC10", XKB_KEY_m, 0x4D},
      {"F5", "FK05", XKB_KEY_F5, 0x74},
      {"F24", "FK24", XKB_KEY_F24, 0x87},
      {"pad 7 with Num Lock on", "KP7", XKB_KEY_KP_7, 0x67},
      {"pad 7 with Num Lock off is Home", "KP7", XKB_KEY_KP_Home, 0x24},
      {"pad 5 with Num Lock off", "KP5", XKB_KEY_KP_Begin, 0x0C},
      {"the pad's decimal comma", "KPDL", XKB_KEY_KP_Separator, 0x6E},
      {"the pad's Enter", "KPEN", XKB_KEY_KP_Enter, 0x0D},
      {"the pad's slash", "KPDV", XKB_KEY_KP_Divide, 0x6F},
      {"Home", "HOME", XKB_KEY_Home, 0x24},
      {"Left", "LEFT", XKB_KEY_Left, 0x25},
      {"Space", "SPCE", XKB_KEY_space, 0x20},
      {"Print Screen", "PRSC", XKB_KEY_Print, 0x2C},
      {"Esc put on the Caps Lock key goes by what it types", "CAPS", XKB_KEY_Escape, 0x1B},
      {"volume up", "VOL+", XKB_KEY_XF86AudioRaiseVolume, 0xAF},
      {"the power key, which Windows gives no code", "POWR", XKB_KEY_XF86PowerOff, 0},
      {"a key that types nothing", "I120", XKB_KEY_NoSymbol, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyOfX11Key("Czech", c.keyName, c.keysym), c.code) << c.name;
}

// Windows gives the punctuation keys the codes of their places on the active layout; where the
// Czech and the US layout differ, a US user's minus key must not be stored as the plus key.
TEST(VirtualKeyOfX11Key, PunctuationPlacesFollowTheLayout) {
  struct Case {
    const char* layout;
    const char* keyName;
    std::uint32_t keysym;
    int code;
  };
  const Case cases[] = {
      {"Czech", "AE11", XKB_KEY_equal, 0xBB},
      {"Czech (QWERTY)", "AE11", XKB_KEY_equal, 0xBB},
      {"Slovak", "AE12", XKB_KEY_dead_acute, 0xBF},
      {"English (US)", "AE11", XKB_KEY_minus, 0xBD},
      {"English (US)", "AE12", XKB_KEY_equal, 0xBB},
      {"English (US)", "AB10", XKB_KEY_slash, 0xBF},
      {"English (US)", "AE02", XKB_KEY_2, 0x32},
      {"English (US)", "AC10", XKB_KEY_semicolon, 0xBA},
      {"", "AE11", XKB_KEY_minus, 0xBD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyOfX11Key(c.layout, c.keyName, c.keysym), c.code)
        << c.layout << " " << c.keyName;
  }
}

}  // namespace
