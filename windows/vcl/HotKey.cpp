#include "windows/vcl/HotKey.h"

#include <QKeyEvent>

#include "keys/KeyboardLayout.h"
#include "windows/vcl/Guard.h"

namespace {

bool IsModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

QString HotKeyText(HotKeyWord word) { return ShortcutText(ShortcutFromHotKeyWord(word)); }

}  // namespace

THotKey::THotKey(QWidget* parent) : QLineEdit(parent) {
  // The text shows the combination and the user changes it by pressing keys, so to a screen reader
  // the field is editable, not read-only; nothing but a key pressed here may change the text.
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAccessibleDescription(QStringLiteral("stiskněte klávesovou zkratku"));
  setText(HotKeyText(m_word));
  // A paste with the middle button, or a text set through the screen reader, is put back.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text != HotKeyText(m_word)) setText(HotKeyText(m_word));
  });
}

void THotKey::SetHotKey(HotKeyWord word) {
  m_word = word;
  setText(HotKeyText(word));
}

bool THotKey::event(QEvent* event) {
  // A key pressed here is the new hot key, not a shortcut of the window.
  if (event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void THotKey::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (OnEnter) Guarded(OnEnter);
}

void THotKey::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const ShortcutCode modifiers = ShortcutModifiers(event->modifiers());
  // Enter alone presses the window's default button, as in any other control.
  if (modifiers == 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    event->ignore();
    return;
  }
  event->accept();
  if (IsModifierKey(key)) return;
  if (modifiers == 0 && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
    SetHotKey(0);
    return;
  }
  const std::uint8_t code = VirtualKeyOfPress(*event);
  if (code != 0) SetHotKey(HotKeyWordFromShortcut(modifiers | code));
}
