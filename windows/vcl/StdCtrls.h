#pragma once
// The standard controls with the events the windows use. Every handler is entered through the
// guard, so an exception goes to the handler of uncaught errors and never into Qt.

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <optional>

class TButton : public QPushButton {
 public:
  TButton(const QString& caption, QWidget* parent);
  std::function<void()> OnClick;

 protected:
  // The button's Alt letter presses it at once and leaves the focus where it is, as on Windows,
  // also when another button shares the letter. Qt would press it only 100 ms later, and a
  // shared letter would only move the focus to the button.
  bool event(QEvent* event) override;
};

class TCheckBox : public QCheckBox {
 public:
  TCheckBox(const QString& caption, QWidget* parent);
  bool Checked() const { return isChecked(); }
  // A change of the state runs OnClick, as a click does; an exception from OnClick goes back to
  // the caller.
  void SetChecked(bool checked);
  std::function<void()> OnClick;
};

// A one-line edit field.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* parent) : QLineEdit(parent) {}
  // Puts the cursor before the first character, so that a text longer than the field shows its
  // beginning, as the user reads it, rather than its end.
  void SetText(const QString& text);
};

class TListBox : public QListWidget {
 public:
  TListBox(QWidget* parent, int rowHeight);
  void Add(const QString& row);
  void Clear();
  // The selected row counted from 0, or -1 when none is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // Runs when the user selects a row by mouse or keyboard; changes made through the calls above do
  // not run it.
  std::function<void()> OnClick;
  std::function<void(QKeyEvent& key)> OnKeyDown;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A screen reader takes the current row for the focused one, so the list has a current row only
  // while it has the focus: the selected one, if any.
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetCurrentRowOnly(int row);
  // The row a navigation key selects while no row is selected; nothing for other keys.
  std::optional<int> RowWithNothingSelected(int key) const;

  int m_rowHeight;
  bool m_changingByCode = false;
};

// A panel showing a colour, with a lowered bevel.
class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);
  int Color() const { return m_color; }  // 0x00BBGGRR
  void SetColor(int color);

 private:
  int m_color = 0;
};
