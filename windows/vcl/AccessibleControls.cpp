#include "windows/vcl/AccessibleControls.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QLineEdit>
#include <limits>

#include "windows/vcl/Form.h"
#include "windows/vcl/Guard.h"
#include "windows/vcl/LinkLabel.h"
#include "windows/vcl/Spin.h"
#include "windows/vcl/StdCtrls.h"

namespace {

// The spin edit as one spin button: its value and range through the value interface, its text
// through its typing field's own text interface. The typing field and the arrows are its parts,
// not controls of their own: the keys and the value interface do what the arrows do.
class AccessibleSpinEdit final : public QAccessibleWidget,
                                 public QAccessibleValueInterface,
                                 public QAccessibleTextInterface {
 public:
  explicit AccessibleSpinEdit(TSpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Spin()->Text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Equal limits mean no limit to the spin edit, so the range is then every integer.
  QVariant currentValue() const override { return Spin()->Value(); }
  void setCurrentValue(const QVariant& value) override {
    Guarded([&] { Spin()->SetValue(value.toInt()); });
  }
  QVariant maximumValue() const override {
    return Unlimited() ? std::numeric_limits<int>::max() : Spin()->MaxValue();
  }
  QVariant minimumValue() const override {
    return Unlimited() ? std::numeric_limits<int>::min() : Spin()->MinValue();
  }
  QVariant minimumStepSize() const override { return 1; }

  void selection(int index, int* start, int* end) const override {
    Field()->selection(index, start, end);
  }
  int selectionCount() const override { return Field()->selectionCount(); }
  void addSelection(int start, int end) override { Field()->addSelection(start, end); }
  void removeSelection(int index) override { Field()->removeSelection(index); }
  void setSelection(int index, int start, int end) override {
    Field()->setSelection(index, start, end);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int position) override { Field()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Field()->text(start, end); }
  int characterCount() const override { return Field()->characterCount(); }
  QRect characterRect(int offset) const override { return Field()->characterRect(offset); }
  int offsetAtPoint(const QPoint& point) const override { return Field()->offsetAtPoint(point); }
  void scrollToSubstring(int start, int end) override { Field()->scrollToSubstring(start, end); }
  QString attributes(int offset, int* start, int* end) const override {
    return Field()->attributes(offset, start, end);
  }

 private:
  TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()); }
  bool Unlimited() const { return Spin()->MinValue() == Spin()->MaxValue(); }
  QAccessibleTextInterface* Field() const {
    return QAccessible::queryAccessibleInterface(Spin()->Editor())->textInterface();
  }
};

// The colour panel is named by its window ("Zvolená barva") and says the colour after the name.
class AccessibleColorPanel final : public QAccessibleWidget {
 public:
  explicit AccessibleColorPanel(TPanel* panel)
      : QAccessibleWidget(panel, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    if (t != QAccessible::Name) return own;
    const QString colour = ColorWords(static_cast<TPanel*>(widget())->Color());
    return own.isEmpty() ? colour : own + QStringLiteral(": ") + colour;
  }
};

// Tells the screen reader that the panel's name changed with its colour: a new colour is a new
// palette.
class ColorChangeNotice final : public QObject {
 public:
  explicit ColorChangeNotice(TPanel* panel) : QObject(panel) { panel->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) {
      QAccessibleEvent changed(watched, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&changed);
    }
    return false;
  }
};

class AccessibleLinkLabel final : public QAccessibleWidget {
 public:
  explicit AccessibleLinkLabel(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<TLinkLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction())
      Guarded([this] { static_cast<TLinkLabel*>(widget())->Open(); });
    else
      QAccessibleWidget::doAction(action);
  }
};

// A window is a dialog or a main window to a screen reader, as it is to the window manager.
class AccessibleForm final : public QAccessibleWidget {
 public:
  explicit AccessibleForm(TForm* form)
      : QAccessibleWidget(
            form, form->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window) {}
};

// Qt asks once for each class of an object's class chain, most derived first; our classes carry no
// meta-object of their own, so they are told apart by their C++ type.
QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
  if (auto* spin = dynamic_cast<TSpinEdit*>(object)) return new AccessibleSpinEdit(spin);
  if (auto* panel = dynamic_cast<TPanel*>(object)) {
    new ColorChangeNotice(panel);
    return new AccessibleColorPanel(panel);
  }
  if (auto* link = dynamic_cast<TLinkLabel*>(object)) return new AccessibleLinkLabel(link);
  if (auto* form = dynamic_cast<TForm*>(object)) return new AccessibleForm(form);
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() { QAccessible::installFactory(MakeInterface); }

void RemoveAccessibleControls() { QAccessible::removeFactory(MakeInterface); }

QString ColorWords(int color) {
  return QStringLiteral("červená %1, zelená %2, modrá %3")
      .arg(color & 0xFF)
      .arg((color >> 8) & 0xFF)
      .arg((color >> 16) & 0xFF);
}
