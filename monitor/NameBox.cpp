#include "monitor/NameBox.h"

#include <QGuiApplication>
#include <QScreen>

#include "monitor/NameBoxPlace.h"

NameBox::NameBox()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("NameBox"));
  setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0, 200, 0));
  palette.setColor(QPalette::WindowText, Qt::black);
  setPalette(palette);
  setMargin(3);
}

void NameBox::ShowBeside(const QString& name, QPoint pointer) {
  if (text() != name) {
    setText(name);
    adjustSize();
  }
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
  move(NameBoxPlace(pointer, size(), screens));
  if (!isVisible()) show();
}
