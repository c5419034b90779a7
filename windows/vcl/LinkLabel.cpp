#include "windows/vcl/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "windows/vcl/Guard.h"

TLinkLabel::TLinkLabel(const QString& caption, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // Set once the label is a link label: a screen reader listening then asks at this change what
  // the control is, and keeps the answer.
  setText(caption);
  // Only the underline is set here; family and size still come from the window.
  QFont underlined;
  underlined.setUnderline(true);
  setFont(underlined);
  QPalette blue;
  blue.setColor(QPalette::WindowText, Qt::blue);
  setPalette(blue);
  setCursor(Qt::PointingHandCursor);
  // The keyboard reaches a link as it reaches a button.
  setFocusPolicy(Qt::StrongFocus);
}

void TLinkLabel::Open() {
  if (OpenLink) OpenLink(window(), LinkTarget(LinkType, HyperLink, MailSubject, MailText));
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  Guarded([this] { Open(); });
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int key = event->key();
  if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  Guarded([this] { Open(); });
}

void TLinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // The text fills the label, so the focus frame goes round the whole of it.
  QStylePainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  frame.backgroundColor = palette().color(QPalette::Window);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}
