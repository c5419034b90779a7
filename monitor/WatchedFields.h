#pragma once
// The fields as the monitor program keeps them while it runs: the rectangles it looks at at each
// move of the pointer, and each field's name and program in one text, not two strings of their own
// each. With thousands of fields most of the program's own memory is the fields.

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class TIniFile;
struct FieldView;

class WatchedFields {
 public:
  // Every listed field of the list, in its order.
  static WatchedFields Read(const TIniFile& list);
  void Add(const FieldView& field);

  bool Empty() const { return m_areas.empty(); }
  // The field under the point, as the field list decides it.
  std::optional<int> At(QPoint point) const;
  QString Name(int field) const;
  QString Program(int field) const;
  std::vector<QRect> Areas() const;

 private:
  struct Area {
    int x = 0;
    int y = 0;
    int s = 0;
    int v = 0;
  };
  QStringView Text(std::size_t index) const;

  std::vector<Area> m_areas;
  QString m_texts;                // each field's name, then its program
  std::vector<qsizetype> m_ends;  // where each of these texts ends in m_texts
};
