/*
 * Builds a private X desktop for tests: Xvfb on a free display, openbox as window manager, and the
 * Czech layout, with DISPLAY set so that a later QGuiApplication and every child process use it.
 * Input goes through short-lived xdotool runs, or through XTest on the Qt application's own X11
 * connection for moves a program must see as a mouse's. Windows are queried with xdotool, xprop
 * and xwininfo, all through Run, which throws DriveError on failure. Waiting is polling in WaitFor
 * or KeyUntil, bounded by kPatience, and Fail attaches the list of visible windows to the error.
 * The pointer and screen-grab methods need a QGuiApplication made after the constructor.
 */
#include "tests/e2e/VirtualDesktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "tests/support/XTestPointer.h"

namespace {

// Set once the display is known and cleared in the destructor, so Current returns null before and
// after a desktop's life.
VirtualDesktop* current = nullptr;

// Bounds Xvfb's start and every single external run (Run, xclip, xrdb), in milliseconds.
constexpr int kStartMs = 60'000;
// xdotool's pause between keys, about a fast typist's. Every key the steps press is on the
// layout, so no key waits for a change of the keyboard map.
const QString kKeyDelayMs = QStringLiteral("30");

// A title or class name as an exact match for xdotool's regular expression.
QString ExactName(const QString& name) { return u'^' + QRegularExpression::escape(name) + u'$'; }

}  // namespace

VirtualDesktop* VirtualDesktop::Current() { return current; }

VirtualDesktop::VirtualDesktop(QSize screen) {
  // All tools are checked up front, so a missing one is named at once instead of failing in some
  // later step.
  for (const char* tool :
       {"Xvfb", "openbox", "xdotool", "xclip", "xprop", "xwininfo", "setxkbmap", "xrandr", "xrdb"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      throw DriveError(std::string(tool) + " is not installed (scripts/setup.sh lists it)");

  // Xvfb picks a free display itself and writes its number once it takes connections. Without
  // -noreset it would reset whenever its last client left, refusing connections meanwhile and
  // forgetting the keyboard layout.
  m_server.setProcessChannelMode(QProcess::SeparateChannels);
  // Only stderr is discarded, because with -displayfd 1 the display number arrives on stdout.
  m_server.setStandardErrorFile(QProcess::nullDevice());
  m_server.start(
      QStringLiteral("Xvfb"),
      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
       QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
       QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
  QElapsedTimer waited;
  waited.start();
  // Each wait lasts up to one second, and it throws only once a wait fails and more than kStartMs
  // have passed in total. A server that has ended stops the loop at once.
  while (!m_server.canReadLine()) {
    if (!m_server.waitForReadyRead(1000) && waited.elapsed() > kStartMs)
      throw DriveError("Xvfb did not start");
    if (m_server.state() == QProcess::NotRunning) throw DriveError("Xvfb ended at its start");
  }
  // For example, Xvfb writing "99\n" gives the display ":99".
  m_display = u':' + QString::fromLatin1(m_server.readLine().trimmed());
  // Set in this process's environment, so children started from now on and a Qt application made
  // later connect to this server.
  qputenv("DISPLAY", m_display.toLocal8Bit());
  current = this;

  const QString rc = QStringLiteral(MV_E2E_SOURCE_DIR "/openbox-rc.xml");
  if (!QFile::exists(rc)) throw DriveError("openbox-rc.xml is missing");
  m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
  m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--config-file"), rc});
  // A window manager announces itself on the root window once it manages the screen.
  WaitFor(
      [this] {
        // Checked on every poll, so an openbox that died is reported with its output and with
        // whether Xvfb still runs, instead of after the full patience.
        if (m_windowManager.state() == QProcess::NotRunning)
          throw DriveError(QStringLiteral("openbox ended at its start (Xvfb %1): %2")
                               .arg(m_server.state() == QProcess::Running
                                        ? QStringLiteral("running")
                                        : QStringLiteral("ended"),
                                    QString::fromLocal8Bit(m_windowManager.readAll()).trimmed())
                               .toStdString());
        // With mayFail, an xprop that exits with an error reads as "not yet" instead of throwing.
        return Run(QStringLiteral("xprop"),
                   {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, true)
            .contains(QStringLiteral("window id"));
      },
      QStringLiteral("openbox managing the screen"));

  // Czech users type on the Czech layout.
  Run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("cz")});
  // The query's output must still name cz after the change, or the run stops here.
  if (!Run(QStringLiteral("setxkbmap"), {QStringLiteral("-query")}).contains(QStringLiteral("cz")))
    throw DriveError("the Czech keyboard layout did not stay");
}

VirtualDesktop::~VirtualDesktop() {
  current = nullptr;
  // The window manager goes first, then the server it depends on. Each gets terminate, then kill
  // if it has not ended within 10 s.
  for (QProcess* process : {&m_windowManager, &m_server}) {
    if (process->state() == QProcess::NotRunning) continue;
    process->terminate();
    if (!process->waitForFinished(10'000)) {
      process->kill();
      process->waitForFinished(10'000);
    }
  }
}

// Waits up to kStartMs and throws on a timeout or a crash. A nonzero exit also throws unless
// mayFail is set, in which case it just returns stdout. The error message quotes the program's
// stderr.
QString VirtualDesktop::Run(const QString& program, const QStringList& arguments, bool mayFail) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(kStartMs) || process.exitStatus() != QProcess::NormalExit ||
      (process.exitCode() != 0 && !mayFail)) {
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    // A run that timed out is still going, so it is killed and reaped before the throw.
    process.kill();
    process.waitForFinished();
    throw DriveError(QStringLiteral("%1 %2 failed: %3")
                         .arg(program, arguments.join(u' '), error.trimmed())
                         .toStdString());
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void VirtualDesktop::Key(const QStringList& keys) {
  // The key names follow the delay as separate arguments, and xdotool presses them in order.
  Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), kKeyDelayMs} + keys);
}

void VirtualDesktop::Type(const QString& text) {
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), kKeyDelayMs, text});
}

void VirtualDesktop::Enter(const QString& text) {
  // Besides ASCII letters and digits, these are the characters the Czech layout can type directly.
  static const QString kOnCzechKeys = QStringLiteral(" -_./ěščřžýáíéúů");
  // For example, "Kalkulačka" is typed, while "C:\Windows\calc.exe" is pasted because ':' and '\'
  // are outside the set. Empty text counts as typeable.
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || kOnCzechKeys.contains(c);
      })) {
    Type(text);
    return;
  }
  // xclip stays in the background as the clipboard's owner until another takes it.
  QProcess clip;
  // Runs xclip in a UTF-8 locale, since it is fed UTF-8 bytes.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  clip.setProcessEnvironment(environment);
  // Its output goes nowhere, so no pipe to this process is left with the xclip that stays behind.
  clip.setStandardOutputFile(QProcess::nullDevice());
  clip.setStandardErrorFile(QProcess::nullDevice());
  clip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
  clip.write(text.toUtf8());
  clip.closeWriteChannel();
  if (!clip.waitForFinished(kStartMs) || clip.exitCode() != 0) throw DriveError("xclip failed");
  // Pasting only after a read-back returns exactly this text keeps ctrl+v from pasting the
  // clipboard's previous content.
  WaitFor(
      [&] {
        return Run(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                    QStringLiteral("-o")},
                   true) == text;
      },
      QStringLiteral("the clipboard to hold the text"));
  Key(QStringLiteral("ctrl+v"));
}

void VirtualDesktop::MouseMove(QPoint to) {
  Xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

void VirtualDesktop::MouseMoveAsDevice(QPoint to) {
  // The native interface exists only with a QGuiApplication on the xcb platform, and anything else
  // is an error here.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !MovePointerAsMouse(x11->connection(), to))
    throw DriveError("XTest did not move the pointer");
}

void VirtualDesktop::MouseDown(int button) {
  Xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

void VirtualDesktop::MouseUp(int button) {
  Xdotool({QStringLiteral("mouseup"), QString::number(button)});
}

namespace {

// With press true the left button goes down, with false it comes up. The move to then follows in
// the same XTest call.
void ButtonMovingOn(bool press, QPoint then) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !ButtonThenMoveAsMouse(x11->connection(), press, 1, then))
    throw DriveError("XTest did not press or move the pointer");
}

}  // namespace

void VirtualDesktop::MouseDownMovingOn(QPoint then) { ButtonMovingOn(true, then); }

void VirtualDesktop::MouseUpMovingOn(QPoint then) { ButtonMovingOn(false, then); }

void VirtualDesktop::SplitIntoMonitors(int count) {
  // The width comes from integer division: with 3 monitors on 1024 pixels each is 341 wide and the
  // rightmost pixel column stays outside every monitor.
  const QSize screen = GrabScreen().size();
  const int width = screen.width() / count;
  // Rebuilt on each call, in left-to-right order, so the primary is first.
  m_monitors.clear();
  for (int i = 0; i < count; ++i) {
    // Sizes in millimetres at 96 dots per inch, the last argument naming the output the first
    // monitor stands for.
    Run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("mv%1").arg(i),
                                   QStringLiteral("%1/%2x%3/%4+%5+0")
                                       .arg(width)
                                       .arg(width * 254 / 960)
                                       .arg(screen.height())
                                       .arg(screen.height() * 254 / 960)
                                       .arg(i * width),
                                   i == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
    // For 3 monitors on 1024x768, monitor 1's rectangle is (341, 0, 341x768) and its xrandr
    // geometry is "341/90x768/203+341+0", the millimetres from integer division.
    m_monitors << QRect(i * width, 0, width, screen.height());
  }
}

void VirtualDesktop::SetDpi(int dpi) {
  QProcess xrdb;
  xrdb.start(QStringLiteral("xrdb"), {QStringLiteral("-merge")});
  // Merged into the server's resource database, so only programs that start after this see the new
  // value.
  xrdb.write(QStringLiteral("Xft.dpi: %1\n").arg(dpi).toLatin1());
  xrdb.closeWriteChannel();
  if (!xrdb.waitForFinished(kStartMs) || xrdb.exitCode() != 0)
    throw DriveError("xrdb -merge failed");
}

void VirtualDesktop::MoveWindow(WindowId window, QPoint to) {
  // --sync makes xdotool return only after the window has actually moved.
  Xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window),
           QString::number(to.x()), QString::number(to.y())});
}

// The condition is checked at once and then every 20 ms. After kPatience, Fail throws with the
// visible windows. A condition may also throw by itself to end the wait early.
void VirtualDesktop::WaitFor(const std::function<bool()>& condition, const QString& what) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > std::chrono::milliseconds(kPatience).count())
      Fail(QStringLiteral("gave up waiting for ") + what);
    QThread::msleep(20);
  }
}

void VirtualDesktop::KeyUntil(const QString& key, const std::function<bool()>& done,
                              const QString& what) {
  QElapsedTimer waited;
  waited.start();
  // The key is pressed once at the start and again each time 3 s pass without done becoming true.
  // For example, if done turns true at 5 s, the key was sent at 0 s and at about 3 s.
  QElapsedTimer sinceKey;
  Key(key);
  sinceKey.start();
  while (!done()) {
    if (waited.elapsed() > std::chrono::milliseconds(kPatience).count())
      Fail(QStringLiteral("gave up waiting for ") + what);
    if (sinceKey.elapsed() > 3000) {
      Key(key);
      sinceKey.restart();
    }
    QThread::msleep(20);
  }
}

QStringList VirtualDesktop::VisibleWindowsWith(const QString& property, const QString& pattern) {
  // With mayFail, a search that finds nothing gives an empty list rather than an error.
  return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), property, pattern},
                 true)
      .split(u'\n', Qt::SkipEmptyParts);
}

QList<WindowId> VirtualDesktop::VisibleWindowsTitled(const QString& pattern) {
  QList<WindowId> windows;
  // Ids are xdotool's decimal output, and a line that is not a number becomes 0.
  for (const QString& id : VisibleWindowsWith(QStringLiteral("--name"), pattern))
    windows << id.toULong();
  return windows;
}

WindowId VirtualDesktop::WaitForWindow(const QString& title) {
  // When several windows match, the first id xdotool lists is taken.
  WindowId found = 0;
  // A search that meets a window just destroyed fails; the next one does not.
  WaitFor(
      [&] {
        // The anchors make "Nastavení" not match a title such as "Nastavení 2".
        const QStringList ids = VisibleWindowsWith(QStringLiteral("--name"), ExactName(title));
        if (ids.isEmpty()) return false;
        found = ids.front().toULong();
        return true;
      },
      QStringLiteral("the window \"%1\"").arg(title));
  return found;
}

WindowId VirtualDesktop::WaitForDropDownMenu(const QString& program) {
  WindowId found = 0;
  WaitFor(
      [&] {
        for (const QString& id :
             VisibleWindowsWith(QStringLiteral("--class"), ExactName(program))) {
          // Several windows of the program can share its class, and only one typed as a drop-down
          // menu counts.
          if (Run(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE")}, true)
                  .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"))) {
            found = id.toULong();
            return true;
          }
        }
        return false;
      },
      QStringLiteral("a menu of %1 to drop down").arg(program));
  return found;
}

bool VirtualDesktop::Shows(const QString& title) {
  return !VisibleWindowsWith(QStringLiteral("--name"), ExactName(title)).isEmpty();
}

void VirtualDesktop::WaitUntilGone(const QString& title) {
  WaitFor([&] { return !Shows(title); }, QStringLiteral("the window \"%1\" to go").arg(title));
}

void VirtualDesktop::WaitUntilActive(WindowId window) {
  WaitFor(
      [&] {
        // When there is no active window the output is empty and reads as 0, which never equals a
        // real window id, so the wait goes on.
        return Xdotool({QStringLiteral("getactivewindow")}, true).trimmed().toULong() == window;
      },
      QStringLiteral("the window %1 to have the focus").arg(window));
}

QRect VirtualDesktop::Geometry(WindowId window, bool withFrame) {
  // xwininfo's corner is the client area's, relative to the root window.
  const QString info =
      Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
  // The optional minus sign accepts corners of windows lying partly left of or above the screen.
  auto value = [&info](const char* label) {
    const QRegularExpression line(QRegularExpression::escape(QString::fromLatin1(label)) +
                                  QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = line.match(info);
    if (!match.hasMatch()) throw DriveError(std::string("xwininfo gave no ") + label);
    return match.captured(1).toInt();
  };
  QRect area(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
             value("Height"));
  if (!withFrame) return area;
  // The window manager says how wide its frame is on each side: left, right, top, bottom.
  const QString extents =
      Run(QStringLiteral("xprop"),
          {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
          .match(extents);
  // Without the frame property, the client area is the best answer and is returned as it is.
  if (!match.hasMatch()) return area;
  // For example, extents 1, 1, 22, 4 around a client area at (100, 200) of 400x300 give (99, 178)
  // of 402x326.
  return area.adjusted(-match.captured(1).toInt(), -match.captured(3).toInt(),
                       match.captured(2).toInt(), match.captured(4).toInt());
}

QImage VirtualDesktop::GrabScreen() {
  // The whole screen, every monitor of it: Qt grabs a monitor's part alone unless told the area.
  QScreen* primary = QGuiApplication::primaryScreen();
  // The virtual geometry spans every monitor set by SplitIntoMonitors. Window 0 is the root, and
  // RGB32 lets callers read each pixel as a QRgb.
  const QRect desktop = primary->virtualGeometry();
  return primary->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QStringList VirtualDesktop::VisibleWindows() {
  QStringList windows;
  // An empty pattern matches every name, so this lists all visible windows.
  const QStringList ids = VisibleWindowsWith(QStringLiteral("--name"), QString());
  // The focused window is marked by comparing xdotool's id strings, and no active window leaves
  // none marked.
  const QString active = Xdotool({QStringLiteral("getactivewindow")}, true).trimmed();
  for (const QString& id : ids) {
    const QString title = Xdotool({QStringLiteral("getwindowname"), id}, true).trimmed();
    windows << QStringLiteral("%1 \"%2\"%3")
                   .arg(id, title, id == active ? QStringLiteral(" (focused)") : QString());
  }
  return windows;
}

void VirtualDesktop::Fail(const QString& what) {
  // Always throws, because the report needs the windows as they show at the moment of failure.
  QString report = what + QStringLiteral("; visible windows:");
  for (const QString& window : VisibleWindows()) report += QStringLiteral("\n  ") + window;
  throw DriveError(report.toStdString());
}
