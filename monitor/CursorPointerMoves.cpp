#include "monitor/CursorPointerMoves.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

// Qt scales nothing in the monitor program, so its positions are the screens' pixels.
std::optional<QPoint> CursorPointerMoves::Position() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return QCursor::pos() - (screen ? screen->geometry().topLeft() : QPoint());
}

void CursorPointerMoves::ShowName(const QString& name) {
  if (name.isEmpty()) {
    if (m_nameBox) m_nameBox->hide();
    return;
  }
  if (!m_nameBox) m_nameBox = std::make_unique<NameBox>();
  m_nameBox->ShowBeside(name, QCursor::pos());
}
