#pragma once
// The fields and settings that the Linux-built store writes (WriteProfiles.cpp) and that a Windows
// program then reads through the Windows profile services (ProfileReadTest.cpp): the texts as the
// program means them, and each program as a reader must give it back. Free of Qt's libraries, for
// both sides.

#include <string>
#include <vector>

#include "store/Settings.h"

struct FieldCase {
  const char* why;
  std::u16string name;
  std::u16string program;      // as it is written
  std::u16string programRead;  // as the program means it, so as every reader must give it back
  int color, x, y, s, v;
};

// The longest program the field editor takes: 2047 characters, most of them outside ASCII.
inline std::u16string LongestProgram() {
  std::u16string program = u"C:\\";
  while (program.size() < 2047 - 8) program += u"ďábelské ódy\\";
  program.resize(2047 - 8);
  return program + u"\\kůň.exe";
}

inline std::vector<FieldCase> FieldCases() {
  return {
      {"Czech letters in the name and the program", u"Příliš žluťoučký kůň",
       u"\"C:\\Program Files\\Pěl ďábelské ódy\\hra.exe\" /úroveň 2",
       u"\"C:\\Program Files\\Pěl ďábelské ódy\\hra.exe\" /úroveň 2", 255, 0, 0, 1, 1},
      {"a quote at one end only", u"\"Šemík\" a kůň", u"C:\\Hry\\ódy.exe „Šárka“ \"Ctirad\"",
       u"C:\\Hry\\ódy.exe „Šárka“ \"Ctirad\"", 0xFF8000, 1919, 0, 1, 1080},
      {"enclosing quotes, which every reader strips", u"V uvozovkách",
       u"'C:\\Program Files\\Úřad\\úřad.exe'", u"C:\\Program Files\\Úřad\\úřad.exe", 0x00FF00, 10,
       20, 300, 400},
      {"blanks around the program, which every reader drops", u"Mezery  uvnitř",
       u"  \tC:\\Hry\\kůň.exe \t ", u"C:\\Hry\\kůň.exe", 0, 5, 6, 7, 8},
      {"the longest program", u"Dlouhý", LongestProgram(), LongestProgram(), 0xFFFFFF, 100, 100,
       1720, 880},
  };
}

// Both triggers on and a launch key with Alt, whose code is above 32767.
inline constexpr Settings kWrittenSettings = {
    true, 250, false, true, 1200, 0x8000 | 0x4000 | 0x7A, 0x2000 | 0x78, 0x2000 | 0x79, 0};
