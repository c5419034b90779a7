#include "store/FieldList.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

#include "store/TIniFile.h"

namespace {

// The index section and its count; the positions 1..N are its other keys.
const QString kIndex = QStringLiteral("pole");
const QString kCount = QStringLiteral("pocet");

// The keys of a field's section.
const QString kProgram = QStringLiteral("program");
const QString kColor = QStringLiteral("color");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kWidth = QStringLiteral("s");
const QString kHeight = QStringLiteral("v");

QString Key(int position) { return QString::number(position); }

// The position that an index key names, as Key() spells it: decimal digits without a leading zero.
std::optional<int> PositionOfKey(QStringView key) {
  if (key.isEmpty() || key.size() > 9 || key[0] == u'0') return std::nullopt;
  int position = 0;
  for (QChar c : key) {
    if (c < u'0' || c > u'9') return std::nullopt;
    position = position * 10 + (c.unicode() - u'0');
  }
  return position;
}

// A field's keys in one walk over its section. Of a key that stands twice, the first counts, as
// for a look-up by name; a missing key, or one without "=", reads as the empty text or 0. The
// views last as long as the snapshot the caller holds.
FieldView ReadFieldSection(const TIniFile& list, QStringView name) {
  FieldView f;
  f.name = name;
  const QString* const keys[] = {&kProgram, &kColor, &kX, &kY, &kWidth, &kHeight};
  int* const numbers[] = {nullptr, &f.color, &f.x, &f.y, &f.s, &f.v};
  bool seen[std::size(keys)] = {};
  list.ForEachKey(name.toString(), [&](QStringView key, std::optional<QStringView> value) {
    for (std::size_t k = 0; k < std::size(keys); ++k) {
      if (seen[k] || !HasProfileNameKey(key, *keys[k])) continue;
      seen[k] = true;
      if (numbers[k]) {
        *numbers[k] = ProfileInteger(value.value_or(QStringView())).value_or(0);
      } else {
        f.program = value.value_or(QStringView());
      }
      return;
    }
  });
  return f;
}

ActiveField Copy(const FieldView& f) {
  return {f.name.toString(), f.program.toString(), f.color, f.x, f.y, f.s, f.v};
}

void WriteFieldKeys(TIniFile& list, const ActiveField& f) {
  list.WriteString(f.name, kProgram, f.program);
  list.WriteInteger(f.name, kColor, f.color);
  list.WriteInteger(f.name, kX, f.x);
  list.WriteInteger(f.name, kY, f.y);
  list.WriteInteger(f.name, kWidth, f.s);
  list.WriteInteger(f.name, kHeight, f.v);
}

// A field named as the index section would write its keys into the index, and erasing its section
// would erase the list.
bool NamesTheIndex(const QString& name) { return ProfileNameKey(name) == kIndex; }

// Visits the name of each position 1..n that has an entry in the index, the first entry of a
// position as a look-up would find it (an entry without "=" gives the empty name), in the file's
// order, without a copy of any name; gives back which positions had an entry.
std::vector<bool> ForEachListedName(const TIniFile& list, int n,
                                    const std::function<void(int, QStringView)>& visit) {
  std::vector<bool> seen(std::size_t(n), false);
  list.ForEachKey(kIndex, [&](QStringView key, std::optional<QStringView> value) {
    const std::optional<int> position = PositionOfKey(key);
    if (!position || *position > n || seen[std::size_t(*position - 1)]) return;
    seen[std::size_t(*position - 1)] = true;
    visit(*position, value.value_or(QStringView()));
  });
  return seen;
}

// Whether a listed field other than the one at `except` has a name that names the same section.
bool IsListedElsewhere(const TIniFile& list, const QString& name, std::optional<int> except) {
  TIniFile::Snapshot snapshot(list);
  const QString wanted = ProfileNameKey(name);
  bool listed = false;
  const int n = FieldCount(list);
  const std::vector<bool> seen = ForEachListedName(list, n, [&](int position, QStringView other) {
    listed = listed || (position != except && HasProfileNameKey(other, wanted));
  });
  // A position without an entry lists the empty name.
  if (wanted.isEmpty())
    for (int position = 1; position <= n && !listed; ++position)
      listed = !seen[std::size_t(position - 1)] && position != except;
  return listed;
}

void RequireShownName(const TIniFile& list, int position, const QString& shownName) {
  // A list that cannot be read has not changed; it cannot be written.
  if (!list.Readable()) throw EIniFileException(list.FileName());
  if (!HoldsNameAt(list, position, shownName)) throw EFileChangedMeanwhile(list.FileName());
}

// The name of a field about to be written may not be the index's, nor, as the editor found it
// free, another listed field's: that is another program's doing since.
void RequireFreeName(const TIniFile& list, const QString& name, std::optional<int> own) {
  if (NamesTheIndex(name)) throw EIniFileException(list.FileName());
  if (IsListedElsewhere(list, name, own)) throw EFileChangedMeanwhile(list.FileName());
}

bool HasEntry(const TIniFile& list, int position) {
  const QString missing = QStringLiteral("\n");  // no value holds a line break
  return list.ReadString(kIndex, Key(position), missing) != missing;
}

// Where entries skip positions, a count written after a delete may be more than the index's
// lines back. Empty entries at the missing positions, from the first, back it: a missing entry
// reads as an empty name anyway, so the list reads the same and keeps every row.
void BackTheCount(TIniFile& list, int count) {
  for (int position = 1; position <= count && list.LineCount(kIndex) < count; ++position)
    if (!HasEntry(list, position)) list.WriteString(kIndex, Key(position), QString());
}

}  // namespace

int FieldCount(const TIniFile& list) {
  // A count the index cannot back (a hand-edited two billion) would make every reader loop that
  // long and every writer count past the integer's end.
  TIniFile::Snapshot snapshot(list);
  const qsizetype lines = list.LineCount(kIndex);
  // Negative, missing, or no integer (too long for one too): no count at all. The fields are
  // then the entries from 1 on, so that they show and a new field goes after them instead of
  // over the first.
  const int stored = list.ReadInteger(kIndex, kCount, -1);
  const bool usable = stored >= 0;
  qsizetype count = usable ? std::min<qsizetype>(stored, lines) : 0;
  // Where entries skip positions, those past the lines' worth still count, up to the stored count,
  // so that a field added after them shows. Each step needs an entry, so this ends soon.
  const qsizetype end = usable ? stored : lines;
  while (count < end && HasEntry(list, int(count) + 1)) ++count;
  return int(count);
}

QString FieldNameAt(const TIniFile& list, int position) {
  return list.ReadString(kIndex, Key(position), QString());
}

QStringList FieldNames(const TIniFile& list) {
  TIniFile::Snapshot snapshot(list);
  const int n = FieldCount(list);
  // One walk over the index instead of a look-up per position.
  QStringList names(n);
  ForEachListedName(list, n,
                    [&](int position, QStringView name) { names[position - 1] = name.toString(); });
  return names;
}

ActiveField ReadField(const TIniFile& list, int position) {
  TIniFile::Snapshot snapshot(list);
  return Copy(ReadFieldSection(list, FieldNameAt(list, position)));
}

void ForEachField(const TIniFile& list, const std::function<void(const FieldView&)>& visit) {
  TIniFile::Snapshot snapshot(list);
  const int n = FieldCount(list);
  // A position without an entry lists the empty name. The names stay where the snapshot holds
  // them, with no copy of each.
  std::vector<QStringView> names(static_cast<std::size_t>(n));
  ForEachListedName(list, n, [&](int position, QStringView name) { names[position - 1] = name; });
  for (QStringView name : names) visit(ReadFieldSection(list, name));
}

std::vector<ActiveField> ReadAllFields(const TIniFile& list) {
  std::vector<ActiveField> fields;
  ForEachField(list, [&](const FieldView& f) { fields.push_back(Copy(f)); });
  return fields;
}

const std::vector<ActiveField>& FieldRectangles::Of(const TIniFile& list) {
  const std::uint64_t version = list.ContentVersion();
  if (version != m_version) {
    m_fields = ReadAllFields(list);
    m_version = version;
  }
  return m_fields;
}

bool HoldsNameAt(const TIniFile& list, int position, const QString& shownName) {
  TIniFile::Snapshot snapshot(list);
  const bool holds =
      position >= 1 && position <= FieldCount(list) && FieldNameAt(list, position) == shownName;
  return holds;
}

bool IsNameTaken(const TIniFile& list, const QString& name, std::optional<int> ownPosition) {
  return NamesTheIndex(name) || IsListedElsewhere(list, name, ownPosition);
}

void AppendField(TIniFile& list, const ActiveField& field) {
  TIniFile::Batch batch(list);
  RequireFreeName(list, field.name, std::nullopt);
  // A section no listed field owns, left by an older rename, would lend the new field its keys
  // and its spelling.
  list.EraseSection(field.name);
  const int n = FieldCount(list);
  list.WriteInteger(kIndex, kCount, n + 1);
  const QString k = list.ReadString(kIndex, kCount, QStringLiteral("1"));
  list.WriteString(kIndex, k, field.name);
  WriteFieldKeys(list, field);
  batch.Commit();
}

void UpdateFieldAt(TIniFile& list, int position, const QString& openedName,
                   const ActiveField& field) {
  TIniFile::Batch batch(list);
  RequireShownName(list, position, openedName);
  RequireFreeName(list, field.name, position);
  // A count above what the index backs would grow into view with the entry written here.
  const int count = FieldCount(list);
  if (list.ReadInteger(kIndex, kCount, 0) != count) list.WriteInteger(kIndex, kCount, count);
  const QString& oldName = openedName;
  if (field.name != oldName) {
    // A section left behind under the new name would lend the field stale keys; the old name's
    // own section would stay behind unlisted.
    list.EraseSection(field.name);
    if (!oldName.isEmpty() && !NamesTheIndex(oldName) &&
        ProfileNameKey(oldName) != ProfileNameKey(field.name))
      list.EraseSection(oldName);
  }
  list.WriteString(kIndex, Key(position), field.name);
  WriteFieldKeys(list, field);
  batch.Commit();
}

void DeleteFieldAt(TIniFile& list, int position, const QString& shownName) {
  TIniFile::Batch batch(list);
  RequireShownName(list, position, shownName);
  const QStringList names = FieldNames(list);  // at least up to the position shown
  const int n = int(names.size());
  list.WriteInteger(kIndex, kCount, n - 1);
  // Each later name moves up one place: the first entry of each position from the deleted one on
  // takes the next position's name, all in one walk over the index; a position without an entry
  // gets one.
  std::vector<bool> moved(std::size_t(std::max(0, n - position)), false);
  list.RewriteValues(kIndex, [&](QStringView key) -> std::optional<QString> {
    const std::optional<int> at = PositionOfKey(key);
    if (!at || *at < position || *at >= n || moved[std::size_t(*at - position)]) return {};
    moved[std::size_t(*at - position)] = true;
    return names[*at];
  });
  for (int j = position; j < n; ++j)
    if (!moved[std::size_t(j - position)]) list.WriteString(kIndex, Key(j), names[j]);
  list.DeleteKey(kIndex, Key(n));
  BackTheCount(list, n - 1);
  if (!NamesTheIndex(shownName)) list.EraseSection(shownName);
  batch.Commit();
}

bool DeleteAllFields(TIniFile& list) {
  const bool deleted = QFile::remove(list.FileName());
  list.UpdateFile();
  return deleted;
}
