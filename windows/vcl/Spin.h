#pragma once
// The spin edit: a number field with up and down arrows whose value is its text. Unlike Qt's spin
// box it lets the user type anything, and brings a typed number into its range only when the
// focus leaves it; a text set by the program stays as it is when the focus merely passes. The
// spin edit itself holds the focus and hands the keys on to its typing field, as Qt's spin box
// does, so that a screen reader follows one control, a spin button.

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// The value that setting `value` stores: clamped into [minValue, maxValue], unless the two are
// equal, which means no limit.
int ClampSpinValue(int value, int minValue, int maxValue);
// The value that a text reads as: the decimal integer it holds, or minValue when it holds none.
int SpinTextValue(const QString& text, int minValue);

class TSpinEdit : public QWidget {
 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  int Value() const;
  // Stores ClampSpinValue(value, MinValue(), MaxValue()) as the text.
  void SetValue(int value);
  int MinValue() const { return m_minValue; }
  int MaxValue() const { return m_maxValue; }
  // Neither changes the text or the value.
  void SetMinValue(int minValue) { m_minValue = minValue; }
  void SetMaxValue(int maxValue) { m_maxValue = maxValue; }

  QString Text() const;
  void SetText(const QString& text);
  // The field the user types into.
  QLineEdit* Editor() const { return m_editor; }

  // Runs at every change of the text, whatever made it.
  std::function<void()> OnChange;
  // Runs when the spin edit receives the focus.
  std::function<void()> OnEnter;

  // What the arrows and the Up and Down keys do: Value() + steps through SetValue.
  void Step(int steps);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  // Every change of the text: the screen reader hears the new value, then OnChange runs.
  void TextChanged();

  QLineEdit* m_editor;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_minValue = 0;
  int m_maxValue = 0;
  // Whether the text is one the user typed, which alone leaving the field brings into the range.
  bool m_typed = false;
};
