#pragma once
// The base of every window: created hidden, shown, hidden and closed the way the windows expect,
// with their show, hide, close, resize and key events.

#include <QWidget>
#include <functional>

class QAbstractButton;
class QMenuBar;
class QScreen;

// Shows a window in place of `previous`, which has hidden itself for it. Should the showing fail,
// `previous` comes back before the error goes on, so that the user is never left without a window.
template <class Next, class Previous>
void ShowInPlaceOf(Next& next, Previous& previous) {
  try {
    next.Show();
  } catch (...) {
    previous.Show();
    throw;
  }
}

class TForm : public QWidget {
 public:
  TForm();

  // Each runs from Show, Hide, Close or the window system; an exception that leaves one of them
  // goes back to the caller of Show, Hide or Close, or to the handler of uncaught errors.
  std::function<void()> OnShow;   // before the window becomes visible, at every show
  std::function<void()> OnHide;   // after the window has been hidden
  std::function<void()> OnClose;  // before Close hides the window
  std::function<void()> OnResize;
  // A key that no control of the window took, the window's own keys included.
  std::function<void(QKeyEvent& key)> OnKeyDown;
  // The character of such a key, when it types one (Esc types character 27).
  std::function<void(QChar key)> OnKeyPress;

  // Runs OnShow unless the window is already visible, then shows it and brings it to the front.
  // A window placed in the centre of a screen opens in the centre of the screen of the window
  // that opens it, the active one, when that is another screen than its own.
  void Show();
  // Hides a visible window and runs OnHide.
  void Hide();
  // Runs OnClose, then hides the window; closing the main window ends the program. The title
  // bar's close box does the same.
  void Close();

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  // The windows' designed sizes are outer sizes, frame included, as the window system they were
  // designed on draws the frame: a fixed one is two 3-pixel borders across and the borders and a
  // 19-pixel title bar down, a sizeable one has 4-pixel borders. The frame really drawn varies and
  // is not known before a window is first shown, so the windows count with these.
  static constexpr QSize kFixedFrame{6, 25};
  static constexpr QSize kSizeableFrame{8, 27};

  // Closes the window when the character is Esc (27), as the dialogs do from any of their controls
  // that does not keep Esc to itself.
  void CloseOnEscape(QChar key);

  // Set by the application on its main window: closing that window ends the program.
  void EndProgramOnClose(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }

  // Enter presses this button unless another button has the focus.
  void SetDefaultButton(QAbstractButton* button) { m_defaultButton = button; }

  // The menu bar keeps its Alt letters, as a menu bar does on Windows: a button of the window whose
  // letter a menu of the bar has too gives the letter up, so that opening the menu never presses
  // the button. Its caption still shows the letter; Tab, the mouse and its menu item reach it.
  // Takes the buttons made so far.
  void LeaveMenuBarItsLetters(const QMenuBar& menuBar);

 protected:
  // Places the window, frame included, in the centre of the primary display, and from then on in
  // the centre of its opener's screen; the frame is the fixed one when the window's size is fixed,
  // else the sizeable one.
  void CentreOnScreen();

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CentreOn(const QScreen& screen);

  bool m_centred = false;
  QAbstractButton* m_defaultButton = nullptr;
  std::function<void()> m_endProgram;
};
