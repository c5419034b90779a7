#pragma once
// A desktop of its own for driving MVsetup from outside: an Xvfb with the Czech keyboard layout and
// openbox as its window manager, real input events through xdotool, and the screen's pixels.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>

// A step that could not be done or a condition that did not come: what was awaited, and what the
// desktop showed then.
class DriveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using WindowId = unsigned long;

class VirtualDesktop {
 public:
  // Starts the X server and the window manager and points DISPLAY at them, so that a Qt
  // application made afterwards and every program started from here use this desktop.
  explicit VirtualDesktop(QSize screen);
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  // The one desktop of this process, for reports made where no test holds it.
  static VirtualDesktop* Current();

  QString Display() const { return m_display; }

  // Input as a user makes it; each returns once xdotool has sent it. Keys are xdotool's names
  // ("ctrl+n", "Return", "alt+u").
  void Key(const QStringList& keys);
  void Key(const QString& key) { Key(QStringList{key}); }
  void Type(const QString& text);
  // Puts a text where the focus is: typed when the Czech layout has a key for every character of
  // it, with or without Shift, else pasted from the clipboard. xdotool types any other character
  // (the en dash, ť, a capital with a háček) through a key it maps for it on the fly, and Qt
  // reads the new map only after the fact, so such characters and their neighbours now and then
  // go missing.
  void Enter(const QString& text);
  // A warp of the pointer, which programs that follow the mouse itself do not see; the move below
  // is a mouse's.
  void MouseMove(QPoint to);
  void MouseMoveAsDevice(QPoint to);
  void MouseDown(int button = 1);
  void MouseUp(int button = 1);
  // The left button pressed or released, and the pointer moved on to `then` before any program
  // can handle the button's event.
  void MouseDownMovingOn(QPoint then);
  void MouseUpMovingOn(QPoint then);
  // Splits the screen into monitors side by side, of equal width, the left one the primary, as
  // a desktop of several monitors shows to the programs started afterwards.
  void SplitIntoMonitors(int count);
  // The monitors' places, the primary's first: the whole screen unless split.
  QList<QRect> Monitors() {
    return m_monitors.isEmpty() ? QList<QRect>{QRect(QPoint(), GrabScreen().size())} : m_monitors;
  }
  // The desktop's scale for the programs started afterwards, as the desktop sets it (Xft.dpi;
  // 96 is 1, 192 is 2).
  void SetDpi(int dpi);
  // Moves the window's frame to this place, as a user drags it by its title bar.
  void MoveWindow(WindowId window, QPoint to);

  // Waits for a visible window of exactly this title and returns it.
  WindowId WaitForWindow(const QString& title);
  // Waits for a menu dropped down from a menu bar of the program, and returns it. Such a menu has
  // no title of its own.
  WindowId WaitForDropDownMenu(const QString& program);
  // The visible windows whose title matches xdotool's regular expression.
  QList<WindowId> VisibleWindowsTitled(const QString& pattern);
  // Whether a window of exactly this title shows.
  bool Shows(const QString& title);
  // Waits until no window of this title is visible.
  void WaitUntilGone(const QString& title);
  // Waits until the window has the keyboard focus, so that the keys that follow go to it.
  void WaitUntilActive(WindowId window);
  // The window's place and size on the screen, frame included when `withFrame`.
  QRect Geometry(WindowId window, bool withFrame);
  QImage GrabScreen();

  // Waits for a condition that a step of the program brings; `what` names it in the error.
  // The bound only stops a run that would otherwise hang.
  void WaitFor(const std::function<bool()>& condition, const QString& what);
  // For a program under Wine, which takes the keyboard's state anew when its window gets the
  // focus and may then drop a key that came just before: the key again every few seconds until
  // it has done what it should.
  void KeyUntil(const QString& key, const std::function<bool()>& done, const QString& what);

  // The visible windows with their titles, for a report.
  QStringList VisibleWindows();

  static constexpr std::chrono::seconds kPatience{60};

 private:
  QString Run(const QString& program, const QStringList& arguments, bool mayFail = false);
  QString Xdotool(const QStringList& arguments, bool mayFail = false) {
    return Run(QStringLiteral("xdotool"), arguments, mayFail);
  }
  // The visible windows whose property ("--name", "--class") matches xdotool's regular expression.
  QStringList VisibleWindowsWith(const QString& property, const QString& pattern);
  [[noreturn]] void Fail(const QString& what);
  QList<QRect> m_monitors;

  QProcess m_server;
  QProcess m_windowManager;
  QString m_display;
};
