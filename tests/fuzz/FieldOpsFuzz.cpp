// Fuzz target: a short run of the field list's changes (add, edit, delete a field, save the
// settings) on a fuzzed MV.pol, through one handle, as the windows make them. After each change a
// fresh handle reads the file again. A change either is refused and leaves every byte of the file
// as it was, or reads back as meant, leaves the other fields and every line it had no business
// with as they were, and the handle that made it reads what the file holds.
//
// The input: two bytes (little-endian) with the length of the file, the file, then the changes.

#include <QtGlobal>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "store/FieldList.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
#include "store/Windows1250.h"
#include "tests/fuzz/FuzzSupport.h"
#include "windows/FieldRules.h"

namespace {

using fuzz::Describe;

constexpr int kMostChanges = 8;
// A longer list only makes every run slower, as each change is followed by reading the whole
// list three times; the reader target takes any count.
constexpr int kMostFieldsChanged = 4096;

const QString kIndex = QStringLiteral("pole");
const QString kSettingsSection = QStringLiteral("nastaveni");

QString Key(const QString& name) { return ProfileNameKey(name); }

class Script {
 public:
  explicit Script(QByteArrayView input) : m_input(input) { m_file = Bytes(Word()).toByteArray(); }
  const QByteArray& File() const { return m_file; }
  bool AtEnd() const { return m_at >= m_input.size(); }

  quint8 Byte() { return AtEnd() ? 0 : quint8(m_input[m_at++]); }
  quint16 Word() {
    const quint16 low = Byte();
    return quint16(low | Byte() << 8);
  }
  QByteArrayView Bytes(qsizetype n) {
    n = qMin(n, m_input.size() - m_at);
    const QByteArrayView out = m_input.sliced(m_at, n);
    m_at += n;
    return out;
  }
  // Mostly small numbers, as a rectangle has them, and now and then any int or one at the edges.
  int Int() {
    const quint8 b = Byte();
    switch (b >> 6) {
      case 0:
        return int(b & 0x3F) - 16;
      case 1:
        return qint16(Word());
      case 2: {
        const quint32 low = Word();
        return int(low | quint32(Word()) << 16);
      }
      default: {
        constexpr int kEdges[] = {INT_MIN, INT_MAX, -1, 0, 0x00FFFFFF, 32767, 65535, 2047};
        return kEdges[b % std::size(kEdges)];
      }
    }
  }
  // Bytes in either encoding the user may type in, a listed name as it is or changed the way a
  // user changes one, or a word that means something to the file.
  QString Text(const QStringList& listed) {
    const quint8 b = Byte();
    const int n = b & 0x3F;
    switch (b >> 6) {
      case 0:
        return DecodeWindows1250(Bytes(n));
      case 1:
        return QString::fromUtf8(Bytes(n));
      case 2: {
        if (listed.isEmpty()) return QString();
        const QString& name = listed[n % listed.size()];
        switch (Byte() % 4) {
          case 0:
            return name;
          case 1:
            return name.toUpper();
          case 2:
            return name.toLower();
          default:
            return QStringLiteral(" ") + name + QStringLiteral(" ");
        }
      }
      default: {
        static const QString kWords[] = {
            kIndex,
            QStringLiteral("POLE"),
            QStringLiteral(" pole\t"),
            kSettingsSection,
            QStringLiteral("pocet"),
            QString(),
            QStringLiteral("   "),
            QString::fromUtf8("Poznámky"),
            QString::fromUtf8("POZNÁMKY"),
            QStringLiteral("\"Roh\""),
            QStringLiteral("Roh & kout"),
            QStringLiteral("[pole]"),
            QStringLiteral("1"),
            QStringLiteral("a=b"),
            QStringLiteral(";x"),
            QStringLiteral("x\ny"),
            QStringLiteral("C:\\WINDOWS\\NOTEPAD.EXE"),
            QString(kLongestProfileText, u'x'),
            QString(kLongestProfileText + 1, u'y'),
        };
        return kWords[n % std::size(kWords)];
      }
    }
  }
  // Mostly a listed position; now and then one outside the list.
  int Position(int count) {
    const quint8 b = Byte();
    if (b < 0xF8) return count > 0 ? 1 + b % count : 1;
    const int kOutside[] = {0, count + 1, -1, INT_MAX, INT_MIN, count, 1, 2};
    return kOutside[b - 0xF8];
  }

 private:
  QByteArrayView m_input;
  qsizetype m_at = 0;
  QByteArray m_file;
};

// What a handle reads from the file.
struct Reading {
  int count = 0;
  QStringList names;
  std::vector<ActiveField> fields;
  Settings settings;
  bool operator==(const Reading& o) const {
    return count == o.count && names == o.names && fields == o.fields && settings == o.settings;
  }
};

Reading ReadAll(const TIniFile& ini) {
  TIniFile::Snapshot snapshot(ini);
  Reading r;
  r.count = FieldCount(ini);
  r.names = FieldNames(ini);
  r.fields = ReadAllFields(ini);
  r.settings = LoadSettings(ini);
  return r;
}

Reading ReadFresh(const QString& path) { return ReadAll(TIniFile(path)); }

QString Describe(const Reading& r) {
  return QStringLiteral("count %1\nnames %2\nfields %3\nsettings %4")
      .arg(r.count)
      .arg(Describe(r.names), Describe(r.fields), Describe(r.settings));
}

struct Change {
  enum Kind { Append, Update, Delete, Save } kind = Append;
  int position = 0;
  QString shownName;  // what the list showed at the position
  ActiveField field;
  Settings settings;
};

QString Describe(const Change& c) {
  static const char* const kNames[] = {"AppendField", "UpdateFieldAt", "DeleteFieldAt",
                                       "SaveSettings"};
  QString out = QString::fromLatin1(kNames[c.kind]);
  if (c.kind == Change::Update || c.kind == Change::Delete)
    out += QStringLiteral(" at %1, shown name %2").arg(c.position).arg(Describe(c.shownName));
  if (c.kind == Change::Append || c.kind == Change::Update) out += u' ' + Describe(c.field);
  if (c.kind == Change::Save) out += u' ' + Describe(c.settings);
  return out;
}

Change NextChange(Script& script, const TIniFile& list, const Reading& was) {
  Change c;
  c.kind = Change::Kind(script.Byte() % 4);
  if (c.kind == Change::Update || c.kind == Change::Delete) {
    c.position = script.Position(was.count);
    c.shownName = FieldNameAt(list, c.position);
  }
  if (c.kind == Change::Append || c.kind == Change::Update) {
    c.field.name = script.Text(was.names);
    c.field.program = script.Text(was.names);
    for (int* value : {&c.field.color, &c.field.x, &c.field.y, &c.field.s, &c.field.v})
      *value = script.Int();
  }
  if (c.kind == Change::Save) {
    const quint8 flags = script.Byte();
    c.settings.autostart = flags & 1;
    c.settings.cas = flags & 2;
    c.settings.key = flags & 4;
    c.settings.kontrola = script.Int();
    c.settings.pocas = script.Int();
    c.settings.spustit = script.Word();
    c.settings.stop = script.Word();
    c.settings.start = script.Word();
    c.settings.zavrit = script.Word();
  }
  return c;
}

void Run(TIniFile& list, const Change& c) {
  switch (c.kind) {
    case Change::Append:
      AppendField(list, c.field);
      break;
    case Change::Update:
      UpdateFieldAt(list, c.position, c.shownName, c.field);
      break;
    case Change::Delete:
      DeleteFieldAt(list, c.position, c.shownName);
      break;
    case Change::Save:
      SaveSettings(list, c.settings);
      break;
  }
}

bool EnclosedInQuotes(const QString& v) {
  return v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
}

// What the editor lets through to the store: its checks of OK but the one that the program
// exists, with the name no longer than its edit box takes.
bool EditorAccepts(const ActiveField& f) {
  return !f.name.isEmpty() && f.name.size() <= kLongestProfileText &&
         !NameHasForbiddenCharacter(f.name) && !ProgramStorageRefusal(f.program);
}

// The field as the list gives it back when the editor accepted it: the file trims the blanks at
// the ends of a name, and a space is the only blank such a name can hold.
ActiveField ReadBack(ActiveField f) {
  qsizetype b = 0, e = f.name.size();
  while (b < e && f.name[b] == u' ') ++b;
  while (e > b && f.name[e - 1] == u' ') --e;
  f.name = f.name.sliced(b, e - b);
  return f;
}

bool TakenByListed(const QStringList& names, const QString& name, std::optional<int> own) {
  for (int i = 1; i <= names.size(); ++i)
    if (i != own && Key(names[i - 1]) == Key(name)) return true;
  return false;
}

bool IsCanonicalNumber(const QString& key) {
  bool ok = false;
  const int n = key.toInt(&ok);
  return ok && QString::number(n) == key;
}

// Whether the change may rewrite, move or remove this line of the file as it was.
bool MayTouch(const Change& c, const fuzz::RawLine& line) {
  if (!line.sectionKey) return false;  // before the first section
  const QString& section = *line.sectionKey;
  const bool key = line.kind == fuzz::RawLine::Key;
  if (c.kind == Change::Save) {
    static const QStringList kSettingKeys = {"autostart", "kontrola", "cas",   "key",   "pocas",
                                             "spustit",   "stop",     "start", "zavrit"};
    return section == kSettingsSection && key && kSettingKeys.contains(line.nameKey);
  }
  // The count and the entries of the index; never the index's other lines.
  if (section == kIndex)
    return key && (line.nameKey == QLatin1String("pocet") || IsCanonicalNumber(line.nameKey));
  // The sections of the names involved may be erased.
  QStringList erased;
  if (c.kind == Change::Append) erased << Key(c.field.name);
  if (c.kind == Change::Delete) erased << Key(c.shownName);
  if (c.kind == Change::Update && c.field.name != c.shownName)
    erased << Key(c.field.name) << Key(c.shownName);
  if (erased.contains(section)) return true;
  // An edit that keeps the name writes the field's keys into its section and leaves the rest.
  static const QStringList kFieldKeys = {"program", "color", "x", "y", "s", "v"};
  return c.kind == Change::Update && c.field.name == c.shownName && section == Key(c.shownName) &&
         key && kFieldKeys.contains(line.nameKey);
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

// Every line the change had no business with is still there, byte for byte, in the same order.
void CheckKeptLines(const Change& c, const QByteArray& before, const QByteArray& after) {
  const fuzz::RawFile old = fuzz::SplitLines(before);
  const fuzz::RawFile now = fuzz::SplitLines(after);
  // Such a line is a header or not depending on the rest of the file (whether the reader decodes
  // the file at once or line by line), so which section the next lines belong to is not certain.
  for (const fuzz::RawLine& line : old.lines)
    if (line.bomAtStart) return;
  std::size_t j = 0;
  for (const fuzz::RawLine& line : old.lines) {
    if (MayTouch(c, line)) continue;
    while (j < now.lines.size() && now.lines[j].raw != line.raw) ++j;
    MV_FUZZ_CHECK(j < now.lines.size(), Describe(c) + QStringLiteral("\nline lost: ") +
                                            Hex(line.raw) + QStringLiteral("\nbefore: ") +
                                            Hex(before) + QStringLiteral("\nafter: ") + Hex(after));
    ++j;
  }
  MV_FUZZ_CHECK(now.oddTail == old.oddTail, Describe(c) + QStringLiteral("\nbefore: ") +
                                                Hex(before) + QStringLiteral("\nafter: ") +
                                                Hex(after));
}

// What must come of the change on the list as it was: refused, or done.
void CheckOutcome(const Change& c, const Reading& was, bool refused, bool changedMeanwhile) {
  const QString story =
      Describe(c) + QStringLiteral("\nrefused: %1\nbefore: ").arg(refused) + Describe(was);
  const bool listedPosition = c.position >= 1 && c.position <= was.count;
  switch (c.kind) {
    case Change::Append: {
      const bool index = Key(c.field.name) == kIndex;
      const bool taken = TakenByListed(was.names, c.field.name, std::nullopt);
      if (taken && !index) MV_FUZZ_CHECK(refused && changedMeanwhile, story);
      if (index) MV_FUZZ_CHECK(refused, story);
      if (!index && !taken && EditorAccepts(c.field)) MV_FUZZ_CHECK(!refused, story);
      break;
    }
    case Change::Update: {
      const bool index = Key(c.field.name) == kIndex;
      const bool taken = TakenByListed(was.names, c.field.name, c.position);
      if (!listedPosition || (taken && !index)) MV_FUZZ_CHECK(refused && changedMeanwhile, story);
      if (index) MV_FUZZ_CHECK(refused, story);
      if (listedPosition && !index && !taken && EditorAccepts(c.field))
        MV_FUZZ_CHECK(!refused, story);
      break;
    }
    case Change::Delete: {
      if (!listedPosition) MV_FUZZ_CHECK(refused && changedMeanwhile, story);
      // The later names move down one by one; a name holding a NUL cannot be written, so the
      // whole delete is refused then.
      bool movable = true;
      for (qsizetype i = c.position; listedPosition && i < was.names.size(); ++i)
        movable = movable && !was.names[i].contains(QChar(0));
      if (listedPosition && movable) MV_FUZZ_CHECK(!refused, story);
      break;
    }
    case Change::Save:
      MV_FUZZ_CHECK(!refused, story);
      break;
  }
}

// What a change that was done must read back as, through a fresh handle.
void CheckDone(const Change& c, const Reading& was, const Reading& now) {
  const QString story = Describe(c) + QStringLiteral("\nbefore: ") + Describe(was) +
                        QStringLiteral("\nafter: ") + Describe(now);
  MV_FUZZ_CHECK(now.names.size() == now.count, story);
  const qsizetype n = was.names.size();
  const bool takesSettings = c.kind == Change::Save ||
                             ((c.kind == Change::Append || c.kind == Change::Update) &&
                              Key(c.field.name) == kSettingsSection) ||
                             ((c.kind == Change::Update || c.kind == Change::Delete) &&
                              Key(c.shownName) == kSettingsSection);
  if (!takesSettings) MV_FUZZ_CHECK(now.settings == was.settings, story);

  switch (c.kind) {
    case Change::Append: {
      // Listed last with its values; the others as they were.
      MV_FUZZ_CHECK(now.count == was.count + 1 && now.names.size() == n + 1, story);
      for (qsizetype i = 0; i < n; ++i)
        MV_FUZZ_CHECK(now.names[i] == was.names[i] && now.fields[i] == was.fields[i], story);
      if (EditorAccepts(c.field)) MV_FUZZ_CHECK(now.fields[n] == ReadBack(c.field), story);
      break;
    }
    case Change::Update: {
      // At its position with its values. The others keep their names and, unless they name the
      // same section as the edited field did (a list that names one field twice), their values.
      MV_FUZZ_CHECK(now.count == was.count && now.names.size() == n, story);
      const qsizetype at = c.position - 1;
      for (qsizetype i = 0; i < n; ++i) {
        if (i == at) continue;
        MV_FUZZ_CHECK(now.names[i] == was.names[i], story);
        if (Key(was.names[i]) != Key(c.shownName))
          MV_FUZZ_CHECK(now.fields[i] == was.fields[i], story);
      }
      if (EditorAccepts(c.field)) MV_FUZZ_CHECK(now.fields[at] == ReadBack(c.field), story);
      break;
    }
    case Change::Delete: {
      // Gone, and the later ones one position down with their values.
      MV_FUZZ_CHECK(now.count == was.count - 1 && now.names.size() == n - 1, story);
      const qsizetype at = c.position - 1;
      for (qsizetype i = 0; i < n; ++i) {
        if (i == at) continue;
        const qsizetype to = i < at ? i : i - 1;
        // A name enclosed in quotes loses them each time it is read and written again; no
        // editor makes such a name.
        if (i > at && EnclosedInQuotes(was.names[i])) continue;
        MV_FUZZ_CHECK(now.names[to] == was.names[i], story);
        if (Key(was.names[i]) != Key(c.shownName))
          MV_FUZZ_CHECK(now.fields[to] == was.fields[i], story);
      }
      break;
    }
    case Change::Save: {
      Settings stored = c.settings;
      if (!stored.key) stored.spustit = 0;
      MV_FUZZ_CHECK(now.settings == stored, story);
      MV_FUZZ_CHECK(now.count == was.count && now.names == was.names && now.fields == was.fields,
                    story);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  const QString& path = fuzz::ScratchPath();
  fuzz::PutBytes(path, script.File());

  Reading was = ReadFresh(path);
  if (was.count > kMostFieldsChanged) return 0;

  // One handle for the whole run, as the program keeps one for the list.
  TIniFile list(path);
  QByteArray before = script.File();
  for (int i = 0; i < kMostChanges && !script.AtEnd(); ++i) {
    const Change c = NextChange(script, list, was);
    bool refused = false, changedMeanwhile = false;
    try {
      Run(list, c);
    } catch (const EFileChangedMeanwhile&) {
      refused = changedMeanwhile = true;
    } catch (const EIniFileException&) {
      refused = true;
    }
    const QByteArray after = fuzz::BytesOf(path);
    const Reading now = ReadFresh(path);
    MV_FUZZ_CHECK(ReadAll(list) == now, Describe(c) + QStringLiteral("\nhandle: ") +
                                            Describe(ReadAll(list)) + QStringLiteral("\nfile: ") +
                                            Describe(now));
    CheckOutcome(c, was, refused, changedMeanwhile);
    if (refused) {
      MV_FUZZ_CHECK(after == before, Describe(c) + QStringLiteral("\nbefore: ") + Hex(before) +
                                         QStringLiteral("\nafter: ") + Hex(after));
    } else {
      CheckDone(c, was, now);
      CheckKeptLines(c, before, after);
    }
    was = now;
    before = after;
  }
  return 0;
}
