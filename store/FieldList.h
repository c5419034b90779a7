#pragma once
// The field list file MV.pol: the index section "pole" with the count "pocet" and the names at
// positions 1..N, and one section per field. The monitor program reads the same file, so the
// sections, keys and value forms are fixed. Each operation is one batch of the profile layer: it
// replaces the file once, or, when it fails, leaves it as it was.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TIniFile;

// The file's name, in the folder of both programs.
inline constexpr char kFieldListFileName[] = "MV.pol";

// Pure red, a new field's colour.
inline constexpr int kColorRed = 0x0000FF;

struct ActiveField {
  QString name;
  QString program;
  int color = 0;  // 0x00BBGGRR
  int x = 0;
  int y = 0;
  int s = 0;  // width
  int v = 0;  // height
};

// The field under the point, as an index into the fields in the list's order: where fields
// overlap, the newest (the last) counts. A field covers x <= px < x + s and y <= py < y + v.
// Both the overlay's readout and the monitor program ask this, so that they name the same field;
// a Field is anything with ActiveField's x, y, s and v, so that the monitor program can keep only
// the rectangles.
template <class Field>
std::optional<int> NewestFieldAt(const std::vector<Field>& fields, QPoint point) {
  // In 64 bits: the file may hold any int, and x + s must not wrap.
  const qint64 px = point.x();
  const qint64 py = point.y();
  for (int i = int(fields.size()) - 1; i >= 0; --i) {
    const Field& f = fields[std::size_t(i)];
    if (f.x <= px && px < qint64(f.x) + f.s && f.y <= py && py < qint64(f.y) + f.v) return i;
  }
  return std::nullopt;
}

int FieldCount(const TIniFile& list);
QString FieldNameAt(const TIniFile& list, int position);
// The names at positions 1..FieldCount, read from one snapshot of the file.
QStringList FieldNames(const TIniFile& list);
ActiveField ReadField(const TIniFile& list, int position);
// A listed field as read, its texts seen in the file's parsed copy: they last until the visitor
// returns.
struct FieldView {
  QStringView name;
  QStringView program;
  int color = 0;
  int x = 0;
  int y = 0;
  int s = 0;
  int v = 0;
};
// Every listed field in position order, from one snapshot of the file, with no copy of its texts:
// for a reader that keeps the fields in a form of its own.
void ForEachField(const TIniFile& list, const std::function<void(const FieldView&)>& visit);
// Every listed field in position order, from one snapshot of the file.
std::vector<ActiveField> ReadAllFields(const TIniFile& list);
// The same, read anew only when the list may give something new since the last call: the file
// changed, or was written. What the overlay asks at every move of the pointer.
class FieldRectangles {
 public:
  const std::vector<ActiveField>& Of(const TIniFile& list);

 private:
  std::uint64_t m_version = 0;
  std::vector<ActiveField> m_fields;
};
// Names are compared the way the file matches section names, so two names that the file would
// take for one section count as the same name. The index section's own name is always taken.
bool IsNameTaken(const TIniFile& list, const QString& name, std::optional<int> ownPosition);
// Whether the list still holds, at this position, the name the user was shown there: another
// copy of this program may have changed the file since, so that the position now holds another
// field.
bool HoldsNameAt(const TIniFile& list, int position, const QString& shownName);

// Each raises the write error when the file cannot be written, and EFileChangedMeanwhile, writing
// nothing, when another program changed the list since the user was shown it: the position no
// longer holds the name the user acted on, or the new name is now another field's.
void AppendField(TIniFile& list, const ActiveField& field);
// openedName: the name the field had when the editor was opened on it.
void UpdateFieldAt(TIniFile& list, int position, const QString& openedName,
                   const ActiveField& field);
// shownName: the name the list showed at that position.
void DeleteFieldAt(TIniFile& list, int position, const QString& shownName);
// Deletes the file; returns whether it was deleted.
bool DeleteAllFields(TIniFile& list);
