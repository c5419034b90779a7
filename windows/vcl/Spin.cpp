#include "windows/vcl/Spin.h"

#include <QFocusEvent>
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
  setFocusProxy(m_editor);
  m_editor->installEventFilter(this);
  QObject::connect(m_editor, &QLineEdit::textEdited, this, Guard([this] {
                     m_typed = true;
                     if (OnChange) OnChange();
                   }));
  QObject::connect(m_up, &QToolButton::clicked, this, Guard([this] {
                     m_editor->setFocus();
                     Step(1);
                   }));
  QObject::connect(m_down, &QToolButton::clicked, this, Guard([this] {
                     m_editor->setFocus();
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
  if (OnChange) OnChange();
}

void TSpinEdit::SetAccessibleName(const QString& name) {
  setAccessibleName(name);
  m_editor->setAccessibleName(name);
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

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_editor) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      if (OnEnter) Guarded(OnEnter);
      break;
    case QEvent::FocusOut:
      // Only a move of the focus to another control of the program counts as leaving; another
      // window coming to the front, or a context menu, does not.
      if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
          reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        break;
      }
      if (!m_typed) break;
      m_typed = false;
      Guarded([this] {
        const int value = Value();
        if (ClampSpinValue(value, m_minValue, m_maxValue) != value) SetValue(value);
      });
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        Guarded([this, key] { Step(key == Qt::Key_Up ? 1 : -1); });
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}
