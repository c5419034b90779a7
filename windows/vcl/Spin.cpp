#include "windows/vcl/Spin.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "windows/vcl/Guard.h"

int ClampSpinValue(int value, int minValue, int maxValue) {
  if (minValue == maxValue) return value;
  if (value < minValue) return minValue;
  if (value > maxValue) return maxValue;
  return value;
}

int SpinTextValue(const QString& text, int minValue) {
  bool isNumber = false;
  const int value = text.toInt(&isNumber, 10);
  return isNumber ? value : minValue;
}

namespace {

constexpr int kArrowWidth = 16;

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType direction, const char* name,
                       const QString& accessibleName) {
  auto* arrow = new QToolButton(parent);
  arrow->setAccessibleName(accessibleName);
  arrow->setObjectName(QString::fromLatin1(name));
  arrow->setArrowType(direction);
  arrow->setFocusPolicy(Qt::NoFocus);
  arrow->setAutoRepeat(true);
  return arrow;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent),
      m_editor(new QLineEdit(QStringLiteral("0"), this)),
      m_up(MakeArrow(this, Qt::UpArrow, "Up", QStringLiteral("Zvýšit"))),
      m_down(MakeArrow(this, Qt::DownArrow, "Down", QStringLiteral("Snížit"))) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  // A click into the typing field gives the focus to the spin edit, which passes it on.
  m_editor->setFocusProxy(this);
  QObject::connect(m_editor, &QLineEdit::textEdited, this, Guard([this] {
                     m_typed = true;
                     TextChanged();
                   }));
  QObject::connect(m_up, &QToolButton::clicked, this, Guard([this] {
                     setFocus();
                     Step(1);
                   }));
  QObject::connect(m_down, &QToolButton::clicked, this, Guard([this] {
                     setFocus();
                     Step(-1);
                   }));
}

int TSpinEdit::Value() const { return SpinTextValue(m_editor->text(), m_minValue); }

void TSpinEdit::SetValue(int value) {
  SetText(QString::number(ClampSpinValue(value, m_minValue, m_maxValue)));
}

QString TSpinEdit::Text() const { return m_editor->text(); }

void TSpinEdit::SetText(const QString& text) {
  m_typed = false;
  if (text == m_editor->text()) return;
  m_editor->setText(text);
  TextChanged();
}

void TSpinEdit::TextChanged() {
  QAccessibleValueChangeEvent changed(this, Value());
  QAccessible::updateAccessibility(&changed);
  if (OnChange) OnChange();
}

void TSpinEdit::Step(int steps) {
  const long long stepped = static_cast<long long>(Value()) + steps;
  SetValue(static_cast<int>(std::clamp<long long>(stepped, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max())));
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int arrowHeight = height() / 2;
  m_editor->setGeometry(0, 0, width(), height());
  m_editor->setTextMargins(0, 0, kArrowWidth, 0);
  m_up->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, arrowHeight - 1);
  m_down->setGeometry(width() - kArrowWidth - 1, arrowHeight, kArrowWidth,
                      height() - arrowHeight - 1);
}

bool TSpinEdit::event(QEvent* event) {
  // The typing field's own keys (Home, Delete, Ctrl+A and the like) come before the window's
  // shortcuts, as in any edit field.
  if (event->type() == QEvent::ShortcutOverride && m_editor->event(event)) return true;
  return QWidget::event(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
  m_editor->event(event);
  QWidget::focusInEvent(event);
  if (OnEnter) Guarded(OnEnter);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  m_editor->event(event);
  QWidget::focusOutEvent(event);
  // Only a move of the focus to another control of the program counts as leaving; another window
  // coming to the front, or a context menu, does not.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  if (!m_typed) return;
  m_typed = false;
  Guarded([this] {
    const int value = Value();
    if (ClampSpinValue(value, m_minValue, m_maxValue) != value) SetValue(value);
  });
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    event->accept();
    Guarded([this, key] { Step(key == Qt::Key_Up ? 1 : -1); });
    return;
  }
  // A key the typing field leaves alone (Esc, Enter) goes on to the window.
  m_editor->event(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event) { m_editor->event(event); }

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) { m_editor->event(event); }

QVariant TSpinEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  return m_editor->inputMethodQuery(query);
}
