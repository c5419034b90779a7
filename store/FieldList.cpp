#include "FieldList.h"

#include <QFile>

#include "TIniFile.h"

namespace {
const QString kIndex = QStringLiteral("pole");
const QString kCount = QStringLiteral("pocet");

QString Key(int position) { return QString::number(position); }

void WriteFieldKeys(TIniFile& list, const ActiveField& f) {
  list.WriteString(f.name, QStringLiteral("program"), f.program);
  list.WriteInteger(f.name, QStringLiteral("color"), f.color);
  list.WriteInteger(f.name, QStringLiteral("x"), f.x);
  list.WriteInteger(f.name, QStringLiteral("y"), f.y);
  list.WriteInteger(f.name, QStringLiteral("s"), f.s);
  list.WriteInteger(f.name, QStringLiteral("v"), f.v);
}
}  // namespace

int FieldCount(const TIniFile& list) { return list.ReadInteger(kIndex, kCount, 0); }

QString FieldNameAt(const TIniFile& list, int position) {
  return list.ReadString(kIndex, Key(position), QString());
}

QStringList FieldNames(const TIniFile& list) {
  TIniFile::Batch snapshot(list);
  QStringList names;
  const int n = FieldCount(list);
  for (int i = 1; i <= n; ++i) names << FieldNameAt(list, i);
  snapshot.Commit();
  return names;
}

ActiveField ReadField(const TIniFile& list, int position) {
  TIniFile::Batch snapshot(list);
  ActiveField f;
  f.name = FieldNameAt(list, position);
  f.program = list.ReadString(f.name, QStringLiteral("program"), QString());
  f.color = list.ReadInteger(f.name, QStringLiteral("color"), 0);
  f.x = list.ReadInteger(f.name, QStringLiteral("x"), 0);
  f.y = list.ReadInteger(f.name, QStringLiteral("y"), 0);
  f.s = list.ReadInteger(f.name, QStringLiteral("s"), 0);
  f.v = list.ReadInteger(f.name, QStringLiteral("v"), 0);
  snapshot.Commit();
  return f;
}

bool IsNameTaken(const TIniFile& list, const QString& name, std::optional<int> ownPosition) {
  const QString wanted = ProfileNameKey(name);
  const QStringList names = FieldNames(list);
  for (int i = 1; i <= names.size(); ++i) {
    if (i != ownPosition && ProfileNameKey(names[i - 1]) == wanted) return true;
  }
  return false;
}

void AppendField(TIniFile& list, const ActiveField& field) {
  TIniFile::Batch batch(list);
  const int n = list.ReadInteger(kIndex, kCount, 0);
  list.WriteInteger(kIndex, kCount, n + 1);
  const QString k = list.ReadString(kIndex, kCount, QStringLiteral("1"));
  list.WriteString(kIndex, k, field.name);
  WriteFieldKeys(list, field);
  batch.Commit();
}

void UpdateFieldAt(TIniFile& list, int position, const ActiveField& field) {
  TIniFile::Batch batch(list);
  const QString oldName = FieldNameAt(list, position);
  if (field.name != oldName) {
    // A section left behind under the new name would lend the field stale keys; the old name's
    // own section would stay behind unlisted.
    list.EraseSection(field.name);
    if (!oldName.isEmpty() && ProfileNameKey(oldName) != ProfileNameKey(field.name))
      list.EraseSection(oldName);
  }
  list.WriteString(kIndex, Key(position), field.name);
  WriteFieldKeys(list, field);
  batch.Commit();
}

void DeleteFieldAt(TIniFile& list, int position, const QString& shownName) {
  TIniFile::Batch batch(list);
  const int n = list.ReadInteger(kIndex, kCount, 1);
  list.WriteInteger(kIndex, kCount, n - 1);
  const int m = list.ReadInteger(kIndex, kCount, 0);
  for (int j = position; j <= m; ++j)
    list.WriteString(kIndex, Key(j), list.ReadString(kIndex, Key(j + 1), QString()));
  list.DeleteKey(kIndex, Key(list.ReadInteger(kIndex, kCount, 0) + 1));
  list.EraseSection(shownName);
  batch.Commit();
}

bool DeleteAllFields(TIniFile& list) {
  const bool deleted = QFile::remove(list.FileName());
  list.UpdateFile();
  return deleted;
}
