#pragma once
// The hot-key field: shows one key with any of Shift, Ctrl and Alt, and takes a new one when the
// user presses it. It only reports the combination; registering it is the monitor program's job.

#include <QLineEdit>
#include <functional>

#include "keys/Shortcut.h"

class THotKey : public QLineEdit {
 public:
  explicit THotKey(QWidget* parent = nullptr);

  // The field's word (keys/Shortcut.h); 0 when the field holds no key.
  HotKeyWord HotKey() const { return m_word; }
  void SetHotKey(HotKeyWord word);

  // Runs when the field receives the focus.
  std::function<void()> OnEnter;

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  HotKeyWord m_word = 0;
};
