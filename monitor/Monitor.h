#pragma once
// The monitor program at work: the fields and settings read from beside the executable, the look
// at the pointer at each of its moves (or every polling interval where moves are not reported),
// the name box, the hot keys and the tray icon.

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "monitor/LaunchTrigger.h"
#include "monitor/WatchedFields.h"
#include "store/Settings.h"

class GlobalHotKeys;
class PointerMoves;
class QSystemTrayIcon;
class QAction;
class QMenu;
class SystemLauncher;

// Logs why the monitor program does not run (no pointer source, one running already) and tells the
// user: as a notice of the desktop's notification service, else as a tray message where there
// is a tray; returns when the message has been handed over or has been shown.
void ShowRefusal(const QString& message);

class Monitor : public QObject {
 public:
  // folder: the executable's folder, with MV.pol, MV.dat and the settings program.
  Monitor(QString folder, SystemLauncher& launcher, GlobalHotKeys& hotKeys,
          std::unique_ptr<PointerMoves> moves);
  ~Monitor() override;

  // Reads the files and starts watching; false when there is no field, after the settings
  // program has been started for the user to define some.
  bool Start();
  void Pause();
  void Resume();

 private:
  bool Load();
  // Looks where the pointer is now and acts on it.
  void Look();
  void HotKeyPressed(ShortcutCode code);
  void LaunchKeyPressed();
  void Launch(int field);
  // A failure the user must hear of: to the log, and as a notice.
  void Tell(const QString& message);
  void ShowState();
  void GrabHotKeys();
  void StartSetupProgram(const QStringList& arguments);
  void MakeTrayIcon();
  std::optional<int> FieldUnderPointer() const;

  QString m_folder;
  SystemLauncher& m_launcher;
  GlobalHotKeys& m_hotKeys;
  Settings m_settings;
  WatchedFields m_fields;
  LaunchTrigger m_trigger{TriggerSettings{}};
  QElapsedTimer m_clock;
  std::unique_ptr<PointerMoves> m_moves;
  QTimer m_poll;                      // only where the moves are not reported
  QTimer m_dwell;                     // a look when the dwell of the current visit runs out
  QSet<ShortcutCode> m_heldReported;  // keys this program cannot use, each told once
  std::unique_ptr<QMenu> m_trayMenu;
  QAction* m_pauseItem = nullptr;   // owned by the menu
  QAction* m_resumeItem = nullptr;  // owned by the menu
  std::unique_ptr<QSystemTrayIcon> m_tray;
};
