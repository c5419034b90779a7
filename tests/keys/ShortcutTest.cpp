// Hot keys as numbers: the shortcut code and the hot-key word, and how a hot key is written.

#include <gtest/gtest.h>

#include "keys/Shortcut.h"

namespace {

struct ConversionCase {
  const char* name;
  HotKeyWord word;
  ShortcutCode code;
};

TEST(ShortcutCodeTest, HotKeyWordAndShortcutCodeConvertBothWays) {
  const ConversionCase cases[] = {
      {"no key", 0x0000, 0},
      {"Ctrl+Shift+F11", 0x037A, 24698},
      {"Ctrl+Shift+F9", 0x0378, 24696},
      {"plain F11", 0x007A, 0x007A},
      {"Shift+A", 0x0141, 0x2041},
      {"Alt+A is above 32767", 0x0441, 32833},
      {"Ctrl+Shift+Alt+Z", 0x075A, 0xE05A},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(ShortcutFromHotKeyWord(c.word), c.code) << c.name;
    EXPECT_EQ(HotKeyWordFromShortcut(c.code), c.word) << c.name;
  }
}

TEST(ShortcutCodeTest, WhatTheOtherSideCannotHoldIsDropped) {
  EXPECT_EQ(ShortcutFromHotKeyWord(0x0A26), 0x4026) << "extended-key flag";
  EXPECT_EQ(HotKeyWordFromShortcut(0x7F7A), 0x037A) << "bits 8 to 12";
  EXPECT_EQ(HotKeyWordFromShortcut(0x1F00), 0x0000) << "bits 8 to 12 alone";
}

TEST(ShortcutText, ShowsTheModifiersInWindowsOrder) {
  struct Case {
    ShortcutCode code;
    const char* text;
  };
  const Case cases[] = {
      {0x0000, "Žádná"},   {0x607A, "Ctrl + Shift + F11"},     {0x007A, "F11"},
      {0x8041, "Alt + A"}, {0xE05A, "Ctrl + Shift + Alt + Z"}, {0x4026, "Ctrl + Šipka nahoru"},
      {0x6000, "Žádná"},  // modifiers without a key are no key
      {0x1F41, "A"},      // bits 8 to 12 do not show
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutText(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST(ShortcutFromQt, TakesTheCodeOfTheKeyAndMasksWhatAHotKeyCannotHold) {
  struct Case {
    const char* name;
    QKeyCombination keys;
    ShortcutCode code;
  };
  const Case cases[] = {
      {"Ctrl+N", Qt::CTRL | Qt::Key_N, 0x404E},
      {"F1 alone", Qt::Key_F1, 0x0070},
      {"Shift+Alt+Delete", Qt::SHIFT | Qt::ALT | Qt::Key_Delete, 0xA02E},
      {"the Windows key is masked", Qt::META | Qt::CTRL | Qt::Key_B, 0x4042},
      {"a pad digit", Qt::KeypadModifier | Qt::Key_5, 0x0065},
      {"a key Windows has no code for", Qt::CTRL | Qt::Key_PowerOff, 0x4000},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutFromQt(c.keys), c.code) << c.name;
}

}  // namespace
