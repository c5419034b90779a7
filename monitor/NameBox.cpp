/*
 * Builds the green name label as a frameless, always-on-top tool-tip window that neither takes the
 * focus nor catches the mouse, and either moves it beside the pointer or renders it to an image
 * for a surface placed by other means. Both paths set the text through SetName, so the label's
 * size always matches the name before it is placed or grabbed.
 */
#include "monitor/NameBox.h"

#include <QGuiApplication>
#include <QImage>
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

namespace {

void SetName(QLabel& box, const QString& name) {
  // An unchanged name skips the re-layout, so repeated calls with the same name only move the box.
  if (box.text() == name) return;
  box.setText(name);
  box.adjustSize();
}

}  // namespace

QImage NameBox::Picture(const QString& name) {
  SetName(*this, name);
  return grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void NameBox::ShowBeside(const QString& name, QPoint pointer) {
  SetName(*this, name);
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->geometry());
  // NameBoxPlace takes the screen holding the pointer, or the nearest one, and flips the box to
  // the pointer's other side at that screen's edge.
  move(NameBoxPlace(pointer, size(), screens));
  if (!isVisible()) show();
}
