#include "windows/ButtonPositions.h"

#include <QCoreApplication>

ButtonPositions::ButtonPositions() { QCoreApplication::instance()->installNativeEventFilter(this); }

ButtonPositions::~ButtonPositions() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<QPoint> ButtonPositions::At(quint64 timestamp) const {
  for (const Seen& seen : m_seen)
    if (seen.used && seen.timestamp == timestamp) return seen.at;
  return std::nullopt;
}

void ButtonPositions::Record(quint64 timestamp, QPoint at) {
  m_seen[m_next] = {timestamp, at, true};
  m_next = (m_next + 1) % m_seen.size();
}
