#include "windows/vcl/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "windows/vcl/Guard.h"

TForm::TForm() : QWidget(nullptr, Qt::Window) {}

void TForm::Show() {
  if (!isVisible()) {
    // A full-screen opener, the overlay, brings a window back rather than opening it, so the
    // window comes back where it was.
    const QWidget* opener = QApplication::activeWindow();
    if (m_centred && opener && opener != this && !opener->isFullScreen() && opener->screen() &&
        opener->screen() != screen()) {
      CentreOn(*opener->screen());
    }
    if (OnShow) OnShow();
    QWidget::show();
  }
  raise();
  activateWindow();
}

void TForm::Hide() {
  if (!isVisible()) return;
  QWidget::hide();
  if (OnHide) OnHide();
}

void TForm::Close() {
  if (OnClose) OnClose();
  Hide();
  if (m_endProgram) m_endProgram();
}

void TForm::CloseOnEscape(QChar key) {
  if (key == QChar(27)) Close();
}

void TForm::CentreOnScreen() {
  m_centred = true;
  CentreOn(*QGuiApplication::primaryScreen());
}

void TForm::CentreOn(const QScreen& screen) {
  // Qt puts the frame's corner where a window not yet shown is moved to, so the frame counts in.
  const QSize outer = size() + (minimumSize() == maximumSize() ? kFixedFrame : kSizeableFrame);
  const QRect area = screen.geometry();
  move(area.x() + (area.width() - outer.width()) / 2,
       area.y() + (area.height() - outer.height()) / 2);
}

void TForm::closeEvent(QCloseEvent* event) {
  // Close hides the window itself; Qt must not close it a second time.
  event->ignore();
  Guarded([this] { Close(); });
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnResize) Guarded(OnResize);
}

void TForm::keyPressEvent(QKeyEvent* event) {
  Guarded([this, event] {
    if (OnKeyDown) OnKeyDown(*event);
    if (OnKeyPress && !event->text().isEmpty()) OnKeyPress(event->text().front());
    // A focused check box leaves Enter to the default button; only a push button keeps it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_defaultButton && m_defaultButton->isEnabled() &&
        !qobject_cast<QPushButton*>(focusWidget())) {
      m_defaultButton->click();
    }
  });
}

void TForm::LeaveMenuBarItsLetters(const QMenuBar& menuBar) {
  const QList<QAbstractButton*> buttons = findChildren<QAbstractButton*>();
  for (const QAction* menu : menuBar.actions()) {
    const QKeySequence letter = QKeySequence::mnemonic(menu->text());
    if (letter.isEmpty()) continue;
    for (QAbstractButton* button : buttons)
      if (button->shortcut() == letter) button->setShortcut(QKeySequence());
  }
}
