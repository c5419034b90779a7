#include "store/Settings.h"

#include <QString>
#include <type_traits>

#include "store/TIniFile.h"

namespace {

const QString kSection = QStringLiteral("nastaveni");

// The nine keys with their values, in the order in which they are read and written.
template <class Record, class Visit>
void ForEachKey(Record& s, Visit visit) {
  visit(QStringLiteral("autostart"), s.autostart);
  visit(QStringLiteral("kontrola"), s.kontrola);
  visit(QStringLiteral("cas"), s.cas);
  visit(QStringLiteral("key"), s.key);
  visit(QStringLiteral("pocas"), s.pocas);
  visit(QStringLiteral("spustit"), s.spustit);
  visit(QStringLiteral("stop"), s.stop);
  visit(QStringLiteral("start"), s.start);
  visit(QStringLiteral("zavrit"), s.zavrit);
}

// A shortcut code is stored as its unsigned value, so a combination with Alt is above 32767, never
// negative; reading keeps the low 16 bits of whatever integer stands there.
template <class Value>
Value Read(const TIniFile& file, const QString& key, Value def) {
  if constexpr (std::is_same_v<Value, bool>) {
    return file.ReadBool(kSection, key, def);
  } else {
    return static_cast<Value>(file.ReadInteger(kSection, key, def));
  }
}

template <class Value>
void Write(TIniFile& file, const QString& key, Value value) {
  if constexpr (std::is_same_v<Value, bool>) {
    file.WriteBool(kSection, key, value);
  } else {
    file.WriteInteger(kSection, key, value);
  }
}

}  // namespace

Settings LoadSettings(const TIniFile& file) {
  // One snapshot for the nine reads, so that a save landing in between cannot mix two states.
  TIniFile::Snapshot snapshot(file);
  Settings s;  // the defaults, each replaced by what the file holds
  ForEachKey(s, [&](const QString& key, auto& value) { value = Read(file, key, value); });
  return s;
}

void SaveSettings(TIniFile& file, const Settings& settings) {
  Settings stored = settings;
  if (!stored.key) stored.spustit = 0;
  TIniFile::Batch batch(file);
  ForEachKey(stored, [&](const QString& key, const auto& value) { Write(file, key, value); });
  batch.Commit();
}
