/*
 * Runs MVsetup from its own temporary folder, either as a copy of the native executable or as a
 * deployed Windows folder launched through wine, and drives its windows through the
 * VirtualDesktop. Each constructor fills the folder and then hands its environment to Prepare,
 * which points the XDG folders and DISPLAY into the copy before any launch. Launch puts m_launcher
 * in front of the arguments. Each step sends keys or pointer moves, then WaitForFocused checks
 * that the process still runs and waits for the titled window to be found and active. The
 * destructor kills a program still running.
 */
#include "tests/e2e/MVsetupCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>

#include "store/TIniFile.h"

namespace {

// Sixty seconds: the bound on waiting for the process to start, to end on "&Konec" in the native
// build, and to end after the destructor's kill.
constexpr int kEndMs = 60'000;

}  // namespace

// The editor of an existing field carries the field's name in its title, so EditSelected waits for
// the editor of that one field.
QString EditFieldTitle(const QString& name) { return QStringLiteral("Úprava pole: ") + name; }

MVsetupCopy::MVsetupCopy(VirtualDesktop& desktop) : m_desktop(desktop) {
  // A QTemporaryDir that could not be made has no path, so construction stops before anything is
  // copied.
  if (!m_folder.isValid()) throw DriveError("no temporary folder");
  const QString program = m_folder.filePath(QStringLiteral("MVsetup"));
  // The copy keeps the name MVsetup, which m_name then takes as the window class for WaitForMenu.
  if (!QFile::copy(QStringLiteral(MV_SETUP_EXECUTABLE), program))
    throw DriveError("cannot copy " MV_SETUP_EXECUTABLE);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Sends the native copy to X11, whose server Prepare names in DISPLAY.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Under LeakSanitizer: what the X11 side of Qt keeps to the end is not the program's.
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     QStringLiteral("suppressions=" MV_E2E_SOURCE_DIR "/../lsan-x11.supp"));
  m_program.setProgram(program);
  m_name = QFileInfo(program).fileName();
  Prepare(desktop, environment);
}

MVsetupCopy::MVsetupCopy(VirtualDesktop& desktop, const UnderWine& build) : m_desktop(desktop) {
  if (!m_folder.isValid()) throw DriveError("no temporary folder");
  const QDir from(build.folder);
  if (!from.exists(QStringLiteral("MVsetup.exe")))
    throw DriveError("no MVsetup.exe in " + build.folder.toStdString());
  // From the absolute path, so that each file's path relative to the folder is its place in it.
  QDirIterator files(from.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    // mkpath comes first because a file in a subfolder needs its parent folders before QFile::copy
    // can write it.
    const QString to = m_folder.filePath(from.relativeFilePath(file));
    if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(file, to))
      throw DriveError("cannot copy " + file.toStdString());
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Wine takes its ANSI code page, Windows-1250, from the locale's name.
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
  // With the default "-all", Wine's own reports stay out of Output.
  environment.insert(QStringLiteral("WINEDEBUG"), build.wineDebug);
  // Nothing beside the deployed folder: the program must find every DLL it loads there.
  environment.remove(QStringLiteral("WINEPATH"));
  // The driver's own Qt may be told to use X11; Qt for Windows has only the Windows platform.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // wine is the program and the .exe path leads m_launcher, so Launch runs wine with MVsetup.exe
  // followed by the test's arguments.
  m_program.setProgram(QStringLiteral("wine"));
  m_launcher = QStringList{m_folder.filePath(QStringLiteral("MVsetup.exe"))};
  // The window class under Wine is the file name in lower case.
  m_name = QStringLiteral("mvsetup.exe");
  m_underWine = true;
  Prepare(desktop, environment);
}

// mkdir fails on a folder that already exists, so a deployed folder that brings its own xdg,
// config or runtime stops construction.
void MVsetupCopy::Prepare(VirtualDesktop& desktop, QProcessEnvironment environment) {
  for (const char* sub : {"xdg", "config", "runtime"})
    if (!QDir(m_folder.path()).mkdir(QString::fromLatin1(sub)))
      throw DriveError(std::string("cannot make the folder ") + sub);
  // Owner-only access, 0700, is the mode the XDG base directory rules ask of XDG_RUNTIME_DIR.
  QFile::setPermissions(m_folder.filePath(QStringLiteral("runtime")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_folder.filePath(QStringLiteral("xdg")));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                     m_folder.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                     m_folder.filePath(QStringLiteral("runtime")));
  environment.insert(QStringLiteral("DISPLAY"), desktop.Display());
  m_program.setProcessEnvironment(environment);
  m_program.setWorkingDirectory(m_folder.path());
  // Merged channels let Output read stdout and stderr as one text.
  m_program.setProcessChannelMode(QProcess::MergedChannels);
}

MVsetupCopy::~MVsetupCopy() {
  // Nothing to end if the program was never launched or has already finished, as after Quit.
  if (m_program.state() == QProcess::NotRunning) return;
  m_program.kill();
  // m_program is destroyed before m_folder, so the wait lets the process end before its folder is
  // removed.
  m_program.waitForFinished(kEndMs);
}

QString MVsetupCopy::AutostartEntryPath() const {
  return m_folder.filePath(QStringLiteral("xdg/autostart/Mivok.desktop"));
}

void MVsetupCopy::WriteFields(const std::vector<ActiveField>& fields) {
  TIniFile list(FieldListPath());
  for (const ActiveField& field : fields) AppendField(list, field);
}

std::vector<ActiveField> MVsetupCopy::Fields() const {
  const TIniFile list(FieldListPath());
  return ReadAllFields(list);
}

Settings MVsetupCopy::SavedSettings() const {
  const TIniFile file(SettingsPath());
  return LoadSettings(file);
}

WindowId MVsetupCopy::Start() {
  Launch({});
  return WaitForFocused(kMainTitle);
}

void MVsetupCopy::Launch(const QStringList& arguments) {
  m_program.setArguments(m_launcher + arguments);
  m_program.start();
  if (!m_program.waitForStarted(kEndMs))
    throw DriveError("MVsetup did not start: " + m_program.errorString().toStdString());
}

int MVsetupCopy::Quit() {
  WaitForFocused(kMainTitle);
  // Under Wine, alt+k goes through KeyUntil, whose condition is a 50 ms wait for the process to
  // end.
  if (m_underWine) {
    m_desktop.KeyUntil(
        QStringLiteral("alt+k"), [this] { return m_program.waitForFinished(50); },
        QStringLiteral("MVsetup to end on \"&Konec\""));
  } else {
    m_desktop.Key(QStringLiteral("alt+k"));
    if (!m_program.waitForFinished(kEndMs)) throw DriveError("MVsetup did not end on \"&Konec\"");
  }
  // After a crash the exit code means nothing, so -1 is returned instead.
  return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
}

QString MVsetupCopy::Output() { return QString::fromLocal8Bit(m_program.readAll()); }

WindowId MVsetupCopy::WaitForFocused(const QString& title) {
  // Reports what the program printed at once, rather than waiting in vain for a window of a
  // program that has ended.
  if (m_program.state() == QProcess::NotRunning)
    throw DriveError("MVsetup is not running: " + Output().toStdString());
  const WindowId window = m_desktop.WaitForWindow(title);
  m_desktop.WaitUntilActive(window);
  return window;
}

WindowId MVsetupCopy::WaitForOverlay() {
  const WindowId overlay = WaitForFocused(kOverlayTitle);
  const QList<QRect> monitors = m_desktop.Monitors();
  m_desktop.WaitFor(
      [&] {
        // The overlay itself must match the first monitor exactly. The title prefix is escaped and
        // anchored, so "Form3 " is matched literally at the start of a title.
        if (m_desktop.Geometry(overlay, false) != monitors.front()) return false;
        // Every other monitor gets a window of its own, titled after the overlay and the monitor.
        QList<QRect> others;
        for (const WindowId pane : m_desktop.VisibleWindowsTitled(
                 u'^' + QRegularExpression::escape(kOverlayTitle + u' ')))
          others << m_desktop.Geometry(pane, false);
        // With one monitor this range is empty and all_of is true, so the overlay alone suffices.
        // With two, one pane must have the geometry of monitors[1].
        return std::all_of(monitors.cbegin() + 1, monitors.cend(),
                           [&](const QRect& monitor) { return others.contains(monitor); });
      },
      QStringLiteral("the overlay to cover every monitor"));
  return overlay;
}

WindowId MVsetupCopy::OpenNewField() {
  m_desktop.Key(QStringLiteral("ctrl+n"));
  return WaitForFocused(kNewFieldTitle);
}

void MVsetupCopy::TypeNameAndProgram(const QString& name, const QString& program) {
  m_desktop.Key(QStringLiteral("ctrl+a"));
  m_desktop.Enter(name);
  // From the name past "&Změnit" to the program.
  m_desktop.Key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
  m_desktop.Enter(program);
}

WindowId MVsetupCopy::StartAreaSelection() {
  m_desktop.Key(QStringLiteral("alt+u"));
  return WaitForOverlay();
}

void MVsetupCopy::PressAndDrag(QPoint from, QPoint to) {
  m_desktop.MouseMove(from);
  constexpr int kSteps = 4;
  // From (0,0) to (100,40) in four steps: the button goes down moving on to (25,10), then the loop
  // moves to (50,20), (75,30) and (100,40).
  m_desktop.MouseDownMovingOn(from + (to - from) / kSteps);
  for (int step = 2; step <= kSteps; ++step)
    m_desktop.MouseMove(from + (to - from) * step / kSteps);
  // Kept so that ReleaseDrag releases past the drag's end.
  m_dragEnd = to;
}

WindowId MVsetupCopy::ReleaseDrag(const QString& editorTitle) {
  // Far enough that the pointer read after the release names another pixel at any scale.
  m_desktop.MouseUpMovingOn(m_dragEnd + QPoint(16, 16));
  // The overlay must be gone before the editor's focus is waited for, since the editor may already
  // count as shown under it.
  m_desktop.WaitUntilGone(kOverlayTitle);
  return WaitForFocused(editorTitle);
}

WindowId MVsetupCopy::ConfirmEditor() {
  m_desktop.Key(QStringLiteral("Return"));
  return WaitForFocused(kMainTitle);
}

void MVsetupCopy::SelectRow(int row) {
  m_desktop.Key(QStringLiteral("Home"));
  // Home puts the selection on the first row, so row 2 takes two Downs. A row of zero or less
  // stays on the first.
  for (int i = 0; i < row; ++i) m_desktop.Key(QStringLiteral("Down"));
}

WindowId MVsetupCopy::EditSelected(const QString& name) {
  m_desktop.Key(QStringLiteral("alt+u"));
  return WaitForFocused(EditFieldTitle(name));
}

WindowId MVsetupCopy::OpenPreview() {
  if (m_underWine) {
    // As in Quit, Wine gets the key through KeyUntil, here with the overlay's showing as the
    // condition.
    m_desktop.KeyUntil(
        QStringLiteral("alt+c"), [this] { return m_desktop.Shows(kOverlayTitle); },
        QStringLiteral("the preview"));
  } else {
    m_desktop.Key(QStringLiteral("alt+c"));
  }
  return WaitForOverlay();
}

WindowId MVsetupCopy::ClosePreview() {
  m_desktop.Key(QStringLiteral("Escape"));
  m_desktop.WaitUntilGone(kOverlayTitle);
  return WaitForFocused(kMainTitle);
}

WindowId MVsetupCopy::WaitForMenu() { return m_desktop.WaitForDropDownMenu(m_name); }

WindowId MVsetupCopy::OpenSettingsFromMenu() {
  // alt+m opens "&Možnosti" and o picks "&Obecné nastavení...".
  m_desktop.Key({QStringLiteral("alt+m"), QStringLiteral("o")});
  return WaitForFocused(kSettingsTitle);
}

WindowId MVsetupCopy::CloseToMainWindow(const QString& title, const QString& key) {
  m_desktop.Key(key);
  // Waiting for the closed window to go first keeps WaitForFocused from returning while that
  // window still holds the focus.
  m_desktop.WaitUntilGone(title);
  return WaitForFocused(kMainTitle);
}

WindowId MVsetupCopy::OpenHelp() {
  m_desktop.Key(QStringLiteral("F1"));
  return WaitForFocused(kHelpTitle);
}

WindowId MVsetupCopy::OpenAbout() {
  m_desktop.Key({QStringLiteral("alt+n"), QStringLiteral("o")});
  return WaitForFocused(kAboutTitle);
}
