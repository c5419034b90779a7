#include "windows/vcl/StdCtrls.h"

#include <QKeyEvent>
#include <QShortcutEvent>
#include <algorithm>

#include "windows/vcl/Graphics.h"
#include "windows/vcl/Guard.h"

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  // Enter presses the button that has the focus, as on Windows.
  setAutoDefault(true);
  connect(this, &QPushButton::clicked, this, Guard([this] {
            if (OnClick) OnClick();
          }));
}

bool TButton::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut &&
      static_cast<QShortcutEvent*>(event)->key() == shortcut() && isEnabled()) {
    click();
    return true;
  }
  return QPushButton::event(event);
}

TCheckBox::TCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  connect(this, &QCheckBox::clicked, this, Guard([this] {
            if (OnClick) OnClick();
          }));
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == isChecked()) return;
  setChecked(checked);
  if (OnClick) OnClick();
}

void TEdit::SetText(const QString& text) {
  setText(text);
  setCursorPosition(0);
}

TListBox::TListBox(QWidget* parent, int rowHeight) : QListWidget(parent), m_rowHeight(rowHeight) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemSelectionChanged, this, Guard([this] {
            if (!m_changingByCode && OnClick) OnClick();
          }));
}

void TListBox::Add(const QString& row) {
  auto* item = new QListWidgetItem(row);
  item->setSizeHint(QSize(0, m_rowHeight));
  m_changingByCode = true;
  addItem(item);
  m_changingByCode = false;
}

void TListBox::Clear() {
  m_changingByCode = true;
  clear();
  m_changingByCode = false;
  // Qt keeps the scroll position for the rows added next; a list filled anew starts at the top.
  scrollToTop();
}

int TListBox::ItemIndex() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void TListBox::SetItemIndex(int index) {
  m_changingByCode = true;
  if (index < 0) {
    clearSelection();
    setCurrentRow(-1);
  } else {
    setCurrentRow(index);
  }
  m_changingByCode = false;
}

void TListBox::keyPressEvent(QKeyEvent* event) {
  Guarded([this, event] {
    if (OnKeyDown) OnKeyDown(*event);
  });
  // With nothing selected the keys start from the first row, as in a Windows list box: Qt keeps its
  // cursor on the first row without selecting it, so its Home and Page Up would not move and
  // select nothing, and its arrows would skip that row.
  if (ItemIndex() < 0 && count() > 0) {
    if (const std::optional<int> row = RowWithNothingSelected(event->key())) {
      setCurrentRow(*row);
      return;
    }
  }
  QListWidget::keyPressEvent(event);
}

void TListBox::focusInEvent(QFocusEvent* event) {
  if (const int selected = ItemIndex(); selected >= 0) SetCurrentRowOnly(selected);
  QListWidget::focusInEvent(event);
}

void TListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  SetCurrentRowOnly(-1);
}

void TListBox::SetCurrentRowOnly(int row) {
  m_changingByCode = true;
  selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
  m_changingByCode = false;
}

std::optional<int> TListBox::RowWithNothingSelected(int key) const {
  // The rows a page holds in full; Page Down goes to the last of them.
  const int page = std::max(1, viewport()->height() / m_rowHeight);
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
      return 0;
    case Qt::Key_End:
      return count() - 1;
    case Qt::Key_PageDown:
      return std::min(page, count()) - 1;
    default:
      return std::nullopt;
  }
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);
  SetColor(m_color);
}

void TPanel::SetColor(int color) {
  m_color = color;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorToQColor(color));
  setPalette(colours);
}
