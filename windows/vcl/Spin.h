#pragma once
// The spin edit: a number field with up and down arrows whose value is its text. Unlike Qt's spin
// box it lets the user type anything, and brings a typed number into its range only when the
// focus leaves it; a text set by the program stays as it is when the focus merely passes.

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
  // The name a screen reader gives the spin edit; the field that takes its focus bears it too.
  void SetAccessibleName(const QString& name);

  // Runs at every change of the text, whatever made it.
  std::function<void()> OnChange;
  // Runs when the spin edit receives the focus.
  std::function<void()> OnEnter;

  // What the arrows and the Up and Down keys do: Value() + steps through SetValue.
  void Step(int steps);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_editor;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_minValue = 0;
  int m_maxValue = 0;
  // Whether the text is one the user typed, which alone leaving the field brings into the range.
  bool m_typed = false;
};
