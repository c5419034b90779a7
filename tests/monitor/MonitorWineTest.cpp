// MV.exe, the Windows build of the monitor program, under Wine on a desktop of its own: the
// pointer moved and the keys pressed as a user does them, the program it starts seen by its
// window, its failures read from its log beside it. scripts/windows-check.sh runs it with the
// deployed Windows folder (MV_WINDOWS_FOLDER) and the run's Wine prefix (WINEPREFIX).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>
#include <optional>

#include "store/FieldList.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
#include "tests/e2e/MVsetupCopy.h"
#include "tests/e2e/VirtualDesktop.h"

namespace {

// Bounds that only a monitor that never does the thing reaches; Wine starts slowly.
constexpr int kWaitMs = 60000;
// The title of the box that MVsetup shows when started with "m", as the field's program does here.
const QString kSetupMessageTitle = QStringLiteral("MVsetup");
constexpr ShortcutCode kCtrlShift = kShortcutCtrl | kShortcutShift;
const QPoint kInField(150, 150);
const QPoint kOutside(700, 700);

bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > kWaitMs) return false;
    QThread::msleep(200);
  }
  return true;
}

class MonitorUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_desktop)
      GTEST_SKIP() << "run by scripts/windows-check.sh, which builds and deploys the Windows build";
    ASSERT_TRUE(m_dir.isValid());
    // A blank in the folder's name: the programs' paths must reach Windows whole.
    m_folder = m_dir.filePath(QStringLiteral("Mivok programy"));
    const QDir deployed(qEnvironmentVariable("MV_WINDOWS_FOLDER"));
    QDirIterator files(deployed.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString from = files.next();
      const QString to = QDir(m_folder).filePath(deployed.relativeFilePath(from));
      ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
      ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
    m_desktop->MouseMove(kOutside);
  }

  void TearDown() override {
    if (HasFailure()) std::cout << "MV.log:\n" << Log().toStdString();
    for (QProcess* process : {&m_monitor, &m_second, &m_setup}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->kill();
      process->waitForFinished(kWaitMs);
    }
    // The programs that MV started, which no test holds.
    QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
  }

  QString Path(const QString& name) const { return QDir(m_folder).filePath(name); }

  void PutFields(const std::vector<ActiveField>& fields) {
    TIniFile list(Path(QStringLiteral("MV.pol")));
    for (const ActiveField& field : fields) AppendField(list, field);
  }

  void PutSettings(bool dwell, bool key) {
    Settings settings;
    settings.kontrola = 50;
    settings.cas = dwell;
    settings.key = key;
    settings.pocas = 300;
    settings.spustit = kCtrlShift | 0x7A;  // F11
    TIniFile file(Path(QStringLiteral("MV.dat")));
    SaveSettings(file, settings);
  }

  // A program of the folder under Wine, in the Czech locale, with nothing else on its path.
  void Start(QProcess& process, const QString& program, const QStringList& arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.remove(QStringLiteral("WINEPATH"));
    // Wine hands the environment on: this test's own platform (xcb) is none of Qt for Windows.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    // Elsewhere than the programs, as at log-on: a relative program text still counts from MV.
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("wine"), QStringList{Path(program)} + arguments);
    ASSERT_TRUE(process.waitForStarted(kWaitMs));
  }

  QString Log() const {
    QFile log(Path(QStringLiteral("MV.log")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll());
  }

  VirtualDesktop* m_desktop = VirtualDesktop::Current();
  QTemporaryDir m_dir;
  QString m_folder;
  QProcess m_monitor;
  QProcess m_second;
  QProcess m_setup;
};

// The field's program is MVsetup with "m", which shows a box: its title tells that it started,
// with its argument, from a folder whose name holds a blank.
TEST_F(MonitorUnderWine, TheDwellStartsTheProgramAndASecondMonitorSaysMivokRuns) {
  PutFields(
      {{QStringLiteral("Nastavení"), QStringLiteral("MVsetup.exe m"), 255, 100, 100, 200, 200}});
  PutSettings(true, false);
  Start(m_monitor, QStringLiteral("MV.exe"));
  m_desktop->MouseMove(kInField);
  m_desktop->WaitForWindow(kSetupMessageTitle);

  Start(m_second, QStringLiteral("MV.exe"));
  ASSERT_TRUE(m_second.waitForFinished(kWaitMs)) << "a second monitor runs on";
  EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(m_second.exitCode(), 0);
  EXPECT_TRUE(Log().contains(QString::fromUtf8("Mivok už běží.")));
  EXPECT_EQ(m_monitor.state(), QProcess::Running) << "the first monitor ended";
}

// Wine sees keys only while one of its windows has the focus: MVsetup's main window here.
TEST_F(MonitorUnderWine, TheLaunchKeyStartsTheProgram) {
  PutFields(
      {{QStringLiteral("Nastavení"), QStringLiteral("MVsetup.exe m"), 255, 100, 100, 200, 200}});
  PutSettings(false, true);
  Start(m_setup, QStringLiteral("MVsetup.exe"));
  m_desktop->WaitUntilActive(m_desktop->WaitForWindow(kMainTitle));
  Start(m_monitor, QStringLiteral("MV.exe"));
  m_desktop->MouseMove(kInField);
  // Nothing shows when MV has registered its keys: the key is pressed until the program starts,
  // which a visit does once, however often the key comes.
  EXPECT_TRUE(WaitFor([&] {
    m_desktop->Key(QStringLiteral("ctrl+shift+F11"));
    QThread::msleep(1000);
    return m_desktop->Shows(kSetupMessageTitle);
  })) << "the launch key started nothing";
  EXPECT_FALSE(Log().contains(QString::fromUtf8("používá jiný program")));
}

TEST_F(MonitorUnderWine, AProgramThatCannotStartOrOpenIsLoggedWithWhy) {
  const struct {
    QString field;
    QString file;
    QString says;
  } cases[] = {
      {QStringLiteral("Vadný"), QStringLiteral("vadny.exe"),
       QStringLiteral("program „%1“ se nepodařilo spustit, soubor není spustitelný program.")},
      {QStringLiteral("Dopis"), QStringLiteral("dopis.nikdo-neotevre"),
       QStringLiteral("soubor „%1“ se nepodařilo otevřít, není určen program, který by jej "
                      "otevřel.")},
  };
  std::vector<ActiveField> fields;
  int x = 100;
  for (const auto& c : cases) {
    QFile file(Path(c.file));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("no program\r\n") > 0 &&
                file.flush());
    fields.push_back({c.field, c.file, 255, x, 100, 200, 200});
    x += 300;
  }
  PutFields(fields);
  PutSettings(true, false);
  Start(m_monitor, QStringLiteral("MV.exe"));
  x = 150;
  for (const auto& c : cases) {
    m_desktop->MouseMove({x, 150});
    x += 300;
    const QString message =
        QStringLiteral("Pole „%1“: ").arg(c.field) + c.says.arg(PathUnderWine(Path(c.file)));
    EXPECT_TRUE(WaitFor([&] { return Log().contains(message); })) << message.toStdString();
  }
  EXPECT_EQ(m_monitor.state(), QProcess::Running);
}

}  // namespace

int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases needs no desktop, nor does a run without the Windows build, which skips.
  if (::testing::GTEST_FLAG(list_tests) || qEnvironmentVariableIsEmpty("MV_WINDOWS_FOLDER") ||
      qEnvironmentVariableIsEmpty("WINEPREFIX"))
    return RUN_ALL_TESTS();
  try {
    VirtualDesktop desktop(QSize(1280, 1024));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
  } catch (const DriveError& error) {
    std::cerr << argv[0] << ": " << error.what() << '\n';
    return 1;
  }
}
