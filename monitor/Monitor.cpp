#include "monitor/Monitor.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <algorithm>

#include "monitor/DesktopNotice.h"
#include "monitor/GlobalHotKeys.h"
#include "monitor/PointerMoves.h"
#include "monitor/SystemLauncher.h"
#include "monitor/SystemLog.h"
#include "store/FieldList.h"
#include "store/ProgramFiles.h"
#include "store/TIniFile.h"

namespace {

// How long a tray message stays, time enough to read two lines.
constexpr int kMessageShownMs = 10000;

// The tray icon's picture: a green disc while it watches, a red square with the two bars of a
// pause while paused, so that the state shows to those who cannot tell red from green too.
QIcon MonitorIcon(bool running) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2));
  if (running) {
    painter.setBrush(QColor(0, 200, 0));
    painter.drawEllipse(QRectF(2, 2, 28, 28));
  } else {
    painter.setBrush(QColor(220, 0, 0));
    painter.drawRoundedRect(QRectF(3, 3, 26, 26), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(10, 8, 4, 16));
    painter.drawRect(QRectF(18, 8, 4, 16));
  }
  return QIcon(picture);
}

}  // namespace

Monitor::Monitor(QString folder, SystemLauncher& launcher, GlobalHotKeys& hotKeys,
                 std::unique_ptr<PointerMoves> moves)
    : m_folder(std::move(folder)),
      m_launcher(launcher),
      m_hotKeys(hotKeys),
      m_moves(std::move(moves)) {
  m_clock.start();
  connect(m_moves.get(), &PointerMoves::Moved, this, &Monitor::Look);
  connect(&m_launcher, &SystemLauncher::Failed, this, &Monitor::Tell);
  connect(&m_poll, &QTimer::timeout, this, &Monitor::Look);
  // A coarse timer may come some per cent of the dwell time early or late.
  m_dwell.setSingleShot(true);
  m_dwell.setTimerType(Qt::PreciseTimer);
  connect(&m_dwell, &QTimer::timeout, this, &Monitor::Look);
  connect(&m_hotKeys, &GlobalHotKeys::Pressed, this, &Monitor::HotKeyPressed);
  // The hot keys are the keys that type them now, not where they were when grabbed.
  connect(&m_hotKeys, &GlobalHotKeys::KeyboardChanged, this, &Monitor::GrabHotKeys);
}

Monitor::~Monitor() = default;

bool Monitor::Start() {
  if (!Load()) return false;
  MakeTrayIcon();
  ShowState();
  return true;
}

bool Monitor::Load() {
  m_poll.stop();
  m_dwell.stop();
  m_moves->ShowName({});
  m_fields = WatchedFields::Read(TIniFile(m_folder + u'/' + kFieldListFileName));
  m_settings = LoadSettings(TIniFile(m_folder + u'/' + kSettingsFileName));
  if (m_fields.Empty()) {
    StartSetupProgram({QStringLiteral("m")});
    return false;
  }
  m_trigger = LaunchTrigger({m_settings.cas, m_settings.key, m_settings.pocas});
  GrabHotKeys();
  m_moves->Watch(m_fields.Areas());
  // An interval of 0 would look at the pointer without a pause, at the cost of a whole core.
  if (!m_moves->Reported()) m_poll.start(std::max(1, m_settings.kontrola));
  // The pointer may rest in a field already, and no move need come to tell.
  Look();
  return true;
}

void Monitor::Pause() {
  if (m_trigger.Paused()) return;
  m_trigger.Pause();
  m_poll.stop();
  m_dwell.stop();
  m_moves->ShowName({});
  m_moves->Watch({});  // nothing of this program stays in the user's way
  GrabHotKeys();       // the launch key works in other programs again
  ShowState();
}

void Monitor::Resume() {
  // Also while running: that is how changed settings and fields take effect.
  if (!Load()) {
    QCoreApplication::quit();
    return;
  }
  ShowState();
}

std::optional<int> Monitor::FieldUnderPointer() const {
  const std::optional<QPoint> position = m_moves->Position();
  return position ? m_fields.At(*position) : std::nullopt;
}

void Monitor::Look() {
  if (m_trigger.Paused()) return;
  const std::optional<int> field = FieldUnderPointer();
  const qint64 now = m_clock.elapsed();
  if (const std::optional<int> start = m_trigger.PointerIn(field, now)) Launch(*start);
  const std::optional<int> shown = m_trigger.NameShown();
  m_moves->ShowName(shown ? m_fields.Name(*shown) : QString());
  // The start is due the dwell time after the entry, not at whichever look comes after that;
  // counted from the clock anew, as showing the box may have taken a while.
  if (const std::optional<qint64> ends = m_trigger.DwellEndsAtMs())
    m_dwell.start(int(std::max<qint64>(0, *ends - m_clock.elapsed())));
  else
    m_dwell.stop();
}

void Monitor::HotKeyPressed(ShortcutCode code) {
  // Each key does one thing, in this order, should the file give one key two tasks.
  if (code == m_settings.zavrit)
    QCoreApplication::quit();
  else if (code == m_settings.stop)
    Pause();
  else if (code == m_settings.start)
    Resume();
  else if (code == m_settings.spustit)
    LaunchKeyPressed();
}

void Monitor::LaunchKeyPressed() {
  const std::optional<int> field = FieldUnderPointer();
  if (const std::optional<int> start = m_trigger.LaunchKeyPressed(field, m_clock.elapsed()))
    Launch(*start);
}

void Monitor::Launch(int field) {
  const QString name = m_fields.Name(field);
  m_launcher.SetField(name);
  const std::optional<QString> failure =
      StartFieldProgram(name, m_fields.Program(field), m_folder, m_launcher);
  // The box goes at once, to show that the program is on its way; only after the start, which
  // hiding it (a round of the window system) would put off by a few milliseconds.
  m_moves->ShowName({});
  if (failure) Tell(*failure);
}

void Monitor::Tell(const QString& message) {
  LogToSystem(message);
  if (m_tray)
    m_tray->showMessage(QStringLiteral("Mivok"), message, QSystemTrayIcon::Warning,
                        kMessageShownMs);
  else
    ShowDesktopNotice(message);
}

void Monitor::GrabHotKeys() {
  std::vector<ShortcutCode> codes = {m_settings.stop, m_settings.start, m_settings.zavrit};
  if (m_settings.key && !m_trigger.Paused()) codes.push_back(m_settings.spustit);
  if (const std::optional<QString> why = m_hotKeys.WhyNoKeys()) {
    // Once a run: the keys stay as they are until the settings change, and the message with
    // them.
    QStringList names;
    for (ShortcutCode code : codes)
      if (code != 0 && !m_heldReported.contains(code)) {
        m_heldReported.insert(code);
        names << ShortcutText(code);
      }
    if (!names.isEmpty())
      Tell(QStringLiteral("Klávesové zkratky %1 Mivok nemůže použít: %2.")
               .arg(names.join(QStringLiteral(", ")), *why));
    return;
  }
  for (ShortcutCode held : m_hotKeys.Grab(codes)) {
    if (m_heldReported.contains(held)) continue;
    m_heldReported.insert(held);
    LogToSystem(
        QStringLiteral("Klávesovou zkratku %1 používá jiný program, Mivok ji nemůže použít.")
            .arg(ShortcutText(held)));
  }
}

void Monitor::StartSetupProgram(const QStringList& arguments) {
  const LaunchCommand setup{LaunchCommand::Way::Run, m_folder + u'/' + SetupProgramFileName(),
                            arguments, m_folder};
  if (const std::optional<QString> why = m_launcher.StartDetached(setup))
    LogToSystem(QStringLiteral("Program pro nastavení %1 se nepodařilo spustit, %2.")
                    .arg(setup.program, *why));
}

void Monitor::MakeTrayIcon() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  m_trayMenu = std::make_unique<QMenu>();
  m_pauseItem = m_trayMenu->addAction(QStringLiteral("Pozastavit"), this, &Monitor::Pause);
  m_resumeItem = m_trayMenu->addAction(QStringLiteral("Znovu spustit"), this, &Monitor::Resume);
  m_trayMenu->addAction(QStringLiteral("Nastavení..."), this, [this] { StartSetupProgram({}); });
  m_trayMenu->addAction(QStringLiteral("Ukončit"), qApp, &QCoreApplication::quit);
  m_tray = std::make_unique<QSystemTrayIcon>();
  m_tray->setContextMenu(m_trayMenu.get());
}

void Monitor::ShowState() {
  if (!m_tray) return;
  const bool running = !m_trigger.Paused();
  m_tray->setIcon(MonitorIcon(running));
  m_tray->setToolTip(running ? QStringLiteral("Mivok – sleduje ukazatel")
                             : QStringLiteral("Mivok – pozastaven"));
  // Only what changes the state: a resume while watching would only read the files again, which
  // the resume hot key still does.
  m_pauseItem->setEnabled(running);
  m_resumeItem->setEnabled(!running);
  m_tray->show();
}

void ShowRefusal(const QString& message) {
  LogToSystem(message);
  if (ShowDesktopNotice(message) || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  QSystemTrayIcon tray(MonitorIcon(false));
  tray.show();
  tray.showMessage(QStringLiteral("Mivok"), message, QSystemTrayIcon::Warning, kMessageShownMs);
  // The message lives as long as its icon: end once the user has had the time to read it.
  QTimer::singleShot(kMessageShownMs, qApp, &QCoreApplication::quit);
  QObject::connect(&tray, &QSystemTrayIcon::messageClicked, qApp, &QCoreApplication::quit);
  QApplication::exec();
}
