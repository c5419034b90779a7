#pragma once
// MVsetup as a user runs it, driven from outside: a copy of the built program in a folder of its
// own, where it keeps MV.pol and MV.dat, and the steps a user takes through its windows. The
// end-to-end tests and the screenshot tour both walk through the windows with these steps.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <vector>

#include "store/FieldList.h"
#include "store/Settings.h"
#include "tests/e2e/VirtualDesktop.h"

// A failed check shows the text, not its UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// The windows' titles, by which the steps find them.
inline const QString kMainTitle = QStringLiteral("Nastavení Mivok");
inline const QString kNewFieldTitle = QStringLiteral("Nové aktivní pole");
inline const QString kOverlayTitle = QStringLiteral("Form3");
inline const QString kSettingsTitle = QStringLiteral("Obecné nastavení Mivok");
inline const QString kHelpTitle = QStringLiteral("Nápověda programu Mivok");
inline const QString kAboutTitle = QStringLiteral("O programu MV");
QString EditFieldTitle(const QString& name);

// The Windows build, deployed into a folder (scripts/windows-deploy.sh), run under Wine in the
// prefix that WINEPREFIX names, with the Czech locale.
struct UnderWine {
  QString folder;
  QString wineDebug = QStringLiteral("-all");  // WINEDEBUG: what Wine reports besides
};
// Where a Windows program under Wine sees a file of this machine: drive Z: is the root.
inline QString PathUnderWine(const QString& path) {
  return QString(QStringLiteral("Z:") + path).replace(u'/', u'\\');
}

class MVsetupCopy {
 public:
  // A fresh folder with the program in it. The machine-wide and the user's configuration folders
  // (XDG_CONFIG_DIRS, XDG_CONFIG_HOME) lie in it as well, so the autostart entry the general
  // settings write stays in it.
  explicit MVsetupCopy(VirtualDesktop& desktop);
  // A fresh folder with the whole deployed folder in it.
  MVsetupCopy(VirtualDesktop& desktop, const UnderWine& build);
  // Ends a program still running.
  ~MVsetupCopy();
  MVsetupCopy(const MVsetupCopy&) = delete;
  MVsetupCopy& operator=(const MVsetupCopy&) = delete;

  QString Folder() const { return m_folder.path(); }
  QString FieldListPath() const { return m_folder.filePath(QStringLiteral("MV.pol")); }
  QString SettingsPath() const { return m_folder.filePath(QStringLiteral("MV.dat")); }
  QString AutostartEntryPath() const;
  // What the program runs with; the monitor program beside it runs with the same.
  QProcessEnvironment Environment() const { return m_program.processEnvironment(); }

  // Fields written before the program starts, through the store as the program writes them.
  void WriteFields(const std::vector<ActiveField>& fields);
  std::vector<ActiveField> Fields() const;
  Settings SavedSettings() const;

  // Starts the program and waits for its main window to have the focus.
  WindowId Start();
  // Starts the program with these arguments and returns at once.
  void Launch(const QStringList& arguments);
  // Presses "&Konec" and waits for the program to end; returns its exit code.
  int Quit();
  // What the program printed so far.
  QString Output();

  // The steps. Each waits for the window it leads to, and for the focus to be in it.
  // "&Nový..." by its shortcut, Ctrl+N.
  WindowId OpenNewField();
  // In the editor, with the focus on the name: the name and the program typed over what they held.
  void TypeNameAndProgram(const QString& name, const QString& program);
  // The editor's "&Určit...": waits for the overlay to cover the screen.
  WindowId StartAreaSelection();
  // On the overlay: the left button pressed at `from` and the pointer moved to `to`, in steps,
  // fast: the first step is made before MVsetup can handle the press.
  void PressAndDrag(QPoint from, QPoint to);
  // Releases the button and moves the pointer on at once; the overlay closes and the editor of
  // this title comes back.
  WindowId ReleaseDrag(const QString& editorTitle);
  // Enter in the editor, whose focus is on "&OK": the field is saved and the main window comes
  // back.
  WindowId ConfirmEditor();
  // Selects the row in the main window's list by keyboard.
  void SelectRow(int row);
  // "&Upravit..." for the selected row.
  WindowId EditSelected(const QString& name);
  // "&Celkový náhled": waits for the overlay to cover the screen.
  WindowId OpenPreview();
  // Any key closes the preview; the main window comes back.
  WindowId ClosePreview();
  // Waits for a menu of the main window's menu bar to drop down.
  WindowId WaitForMenu();
  // The menu "&Možnosti", item "&Obecné nastavení...".
  WindowId OpenSettingsFromMenu();
  // Closes the window of this title with a key and waits for the main window to have the focus.
  WindowId CloseToMainWindow(const QString& title, const QString& key);
  // F1 in the main window.
  WindowId OpenHelp();
  // The menu "&Nápověda", item "&O programu MV...".
  WindowId OpenAbout();

  VirtualDesktop& desktop() { return m_desktop; }

 private:
  // Makes the folders and the environment that every copy has.
  void Prepare(VirtualDesktop& desktop, QProcessEnvironment environment);
  // Waits for the overlay to show and to cover the whole screen.
  WindowId WaitForOverlay();
  WindowId WaitForFocused(const QString& title);

  VirtualDesktop& m_desktop;
  QPoint m_dragEnd;
  QTemporaryDir m_folder;
  QProcess m_program;
  QStringList m_launcher;  // what comes before the arguments: the program's path under Wine
  QString m_name;          // the program's file name, its windows' class
  bool m_underWine = false;
};
