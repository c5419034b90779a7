#include "monitor/WatchedFields.h"

#include "store/FieldList.h"
#include "store/TIniFile.h"

WatchedFields WatchedFields::Read(const TIniFile& list) {
  // One state of the file for both walks. The room is taken once, at its size: what growing left
  // behind would stay in the program's memory for as long as it runs, under what it keeps.
  TIniFile::Snapshot snapshot(list);
  std::size_t count = 0;
  qsizetype length = 0;
  ForEachField(list, [&](const FieldView& f) {
    ++count;
    length += f.name.size() + f.program.size();
  });
  WatchedFields fields;
  fields.m_areas.reserve(count);
  fields.m_ends.reserve(2 * count);
  fields.m_texts.reserve(length);
  ForEachField(list, [&](const FieldView& f) { fields.Add(f); });
  return fields;
}

void WatchedFields::Add(const FieldView& field) {
  m_areas.push_back({field.x, field.y, field.s, field.v});
  m_texts.append(field.name);
  m_ends.push_back(m_texts.size());
  m_texts.append(field.program);
  m_ends.push_back(m_texts.size());
}

std::optional<int> WatchedFields::At(QPoint point) const { return NewestFieldAt(m_areas, point); }

QStringView WatchedFields::Text(std::size_t index) const {
  const qsizetype start = index == 0 ? 0 : m_ends[index - 1];
  return QStringView(m_texts).sliced(start, m_ends[index] - start);
}

QString WatchedFields::Name(int field) const { return Text(2 * std::size_t(field)).toString(); }

QString WatchedFields::Program(int field) const {
  return Text(2 * std::size_t(field) + 1).toString();
}

std::vector<QRect> WatchedFields::Areas() const {
  std::vector<QRect> areas;
  areas.reserve(m_areas.size());
  for (const Area& a : m_areas) areas.emplace_back(a.x, a.y, a.s, a.v);
  return areas;
}
