#pragma once
// The settings file MV.dat: the section "nastaveni" with the nine values that the monitor program
// reads at its start, so the keys, the defaults and the value forms are fixed.

#include "keys/Shortcut.h"

class TIniFile;

// The file's name, in the folder of both programs.
inline constexpr char kSettingsFileName[] = "MV.dat";

// The values of the file, named as its keys.
struct Settings {
  bool autostart = false;  // the user's choice; the autostart entry alone decides the log-on start
  int kontrola = 500;      // polling interval in milliseconds
  bool cas = true;         // dwell trigger
  bool key = false;        // key trigger
  int pocas = 500;         // dwell time in milliseconds
  ShortcutCode spustit = 24698;  // launch: Ctrl+Shift+F11
  ShortcutCode stop = 24696;     // pause: Ctrl+Shift+F9
  ShortcutCode start = 24697;    // resume: Ctrl+Shift+F10
  ShortcutCode zavrit = 24699;   // exit: Ctrl+Shift+F12
  bool operator==(const Settings&) const = default;
};

// Reads the nine keys with their defaults, all from one state of the file; creates nothing.
Settings LoadSettings(const TIniFile& file);
// Writes the nine keys in one replacement of the file, so the monitor program never reads a mix of
// old and new values; raises the write error and leaves the file as it was when that fails. The
// launch hot key is stored as no key while the key trigger is off.
void SaveSettings(TIniFile& file, const Settings& settings);
