// The Windows build under Wine, driven with real input events on a desktop of its own with the
// Czech layout: the start, a field made in the editor and read as the monitor program reads it,
// the autostart entry in the registry, the preview over the screen's snapshot, and the files the
// same to the byte as those the Linux build writes.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <optional>

#include "store/FieldList.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
#include "store/Windows1250.h"
#include "tests/e2e/MVsetupCopy.h"
#include "tests/e2e/VirtualDesktop.h"

namespace {

constexpr int kToolMs = 120'000;
const QString kRunKey = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

struct Tool {
  int exitCode = -1;
  QByteArray output;
};

// A program of the Windows build or of Wine itself, in the run's prefix.
Tool RunUnderWine(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
  environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  process.setProcessEnvironment(environment);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(QStringLiteral("wine"), QStringList{program} + arguments);
  if (!process.waitForFinished(kToolMs)) {
    ADD_FAILURE() << program.toStdString() << " did not end";
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput()};
}

QString WindowsTool(const char* name) {
  return QDir(qEnvironmentVariable("MV_WINDOWS_TOOLS")).filePath(QString::fromLatin1(name));
}

// The value as the monitor program reads it: GetPrivateProfileStringA's bytes.
std::optional<QByteArray> ProfileValue(const QString& file, const QString& section,
                                       const QString& key) {
  const Tool tool =
      RunUnderWine(WindowsTool("profile_value.exe"), {PathUnderWine(file), section, key});
  if (tool.exitCode != 0) return std::nullopt;
  return tool.output;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The autostart entry of the root ("HKLM", "HKCU"), as `reg query` shows it; empty when missing.
QString AutostartEntry(const QString& root) {
  const Tool tool = RunUnderWine(
      QStringLiteral("reg"),
      {QStringLiteral("query"), root + kRunKey, QStringLiteral("/v"), QStringLiteral("Mivok")});
  return tool.exitCode == 0 ? QString::fromLocal8Bit(tool.output) : QString();
}

class UnderWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("MV_WINDOWS_FOLDER") ||
        qEnvironmentVariableIsEmpty("MV_WINDOWS_TOOLS") ||
        qEnvironmentVariableIsEmpty("WINEPREFIX"))
      GTEST_SKIP() << "run by scripts/windows-check.sh, which builds and deploys the Windows build";
    copy.emplace(desktop, Build());
  }

  virtual UnderWine Build() const { return {qEnvironmentVariable("MV_WINDOWS_FOLDER")}; }

  void TearDown() override {
    if (copy && HasFailure()) std::cout << "MVsetup printed:\n" << copy->Output().toStdString();
  }

  // An empty file that passes the editor's program test, in the program's folder.
  void MakeFile(const QString& name) {
    QFile file(QDir(copy->Folder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.flush()) << name.toStdString();
  }

  VirtualDesktop& desktop = *VirtualDesktop::Current();
  std::optional<MVsetupCopy> copy;
};

struct StartCase {
  const char* name;
  QStringList arguments;
  QString messageTitle;  // the box shown before the main window, if any
};

class StartUnderWine : public UnderWineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUnderWine, TheMainWindowShowsAndKonecEndsTheProgram) {
  const StartCase& c = GetParam();
  copy->Launch(c.arguments);
  if (!c.messageTitle.isEmpty()) {
    desktop.WaitUntilActive(desktop.WaitForWindow(c.messageTitle));
    desktop.Key(QStringLiteral("Return"));
    desktop.WaitUntilGone(c.messageTitle);
  }
  desktop.WaitUntilActive(desktop.WaitForWindow(kMainTitle));
  EXPECT_EQ(copy->Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartUnderWine,
    ::testing::Values(StartCase{"without_arguments", {}, {}},
                      StartCase{"with_m", {QStringLiteral("m")}, QStringLiteral("MVsetup")}),
    [](const auto& info) { return info.param.name; });

TEST_F(UnderWineTest, AFieldMadeInTheEditorIsReadAsTheMonitorReadsIt) {
  const QString name = QStringLiteral("Kalkulačka účtů ěšč");
  const QString program = QStringLiteral("kalkulačka.exe -p 2");
  MakeFile(QStringLiteral("kalkulačka.exe"));
  copy->Start();
  copy->OpenNewField();
  copy->TypeNameAndProgram(name, program);
  copy->StartAreaSelection();
  copy->PressAndDrag({300, 260}, {100, 200});
  copy->ReleaseDrag(kNewFieldTitle);
  copy->ConfirmEditor();
  EXPECT_EQ(copy->Quit(), 0);

  // The press and the release pixel both belong to the rectangle.
  const ActiveField expected{name, program, 255, 100, 200, 201, 61};
  const QString list = copy->FieldListPath();
  const auto cp1250 = [](const QString& text) { return EncodeWindows1250(text).value(); };
  const struct {
    QString section;
    QString key;
    QByteArray value;
  } values[] = {
      {QStringLiteral("pole"), QStringLiteral("pocet"), "1"},
      {QStringLiteral("pole"), QStringLiteral("1"), cp1250(name)},
      {name, QStringLiteral("program"), cp1250(program)},
      {name, QStringLiteral("color"), "255"},
      {name, QStringLiteral("x"), "100"},
      {name, QStringLiteral("y"), "200"},
      {name, QStringLiteral("s"), "201"},
      {name, QStringLiteral("v"), "61"},
  };
  for (const auto& v : values)
    EXPECT_EQ(ProfileValue(list, v.section, v.key), std::optional<QByteArray>(v.value))
        << v.section.toStdString() << " " << v.key.toStdString();

  // The same field written by the Linux build's store.
  QTemporaryDir linuxBuild;
  {
    TIniFile linuxList(linuxBuild.filePath(QStringLiteral("MV.pol")));
    AppendField(linuxList, expected);
  }
  EXPECT_EQ(Bytes(list), Bytes(linuxBuild.filePath(QStringLiteral("MV.pol"))));
}

struct AutostartCase {
  const char* name;
  bool machineWritable;
  QString root;   // where the entry goes
  QString other;  // where it must not be
};

class AutostartUnderWine : public UnderWineTest,
                           public ::testing::WithParamInterface<AutostartCase> {
 protected:
  void TearDown() override {
    UnderWineTest::TearDown();
    if (!copy) return;
    EXPECT_EQ(RunUnderWine(WindowsTool("machine_run_key_rights.exe"), {"writable"}).exitCode, 0);
    for (const QString& root : {QStringLiteral("HKLM"), QStringLiteral("HKCU")})
      RunUnderWine(QStringLiteral("reg"),
                   {QStringLiteral("delete"), root + kRunKey, QStringLiteral("/v"),
                    QStringLiteral("Mivok"), QStringLiteral("/f")});
  }

  // "Spustit po startu Windows" turned over, and OK.
  void ToggleAutostart() {
    copy->OpenSettingsFromMenu();
    desktop.Key({QStringLiteral("space"), QStringLiteral("Return")});
    desktop.WaitUntilGone(kSettingsTitle);
  }
};

TEST_P(AutostartUnderWine, TheEntryComesAndGoesWithTheTick) {
  const AutostartCase& c = GetParam();
  ASSERT_EQ(RunUnderWine(WindowsTool("machine_run_key_rights.exe"),
                         {c.machineWritable ? "writable" : "read-only"})
                .exitCode,
            0);
  // The monitor program beside MVsetup, which the entry names.
  MakeFile(QStringLiteral("MV.exe"));
  copy->Start();

  ToggleAutostart();
  const QString entry = AutostartEntry(c.root);
  EXPECT_TRUE(entry.contains(QStringLiteral("REG_SZ")) &&
              entry.contains(QStringLiteral("\\MV.exe")))
      << "in " << c.root.toStdString() << ": " << entry.toStdString();
  EXPECT_EQ(AutostartEntry(c.other), QString()) << "in " << c.other.toStdString();
  Settings expected;
  expected.autostart = true;
  expected.spustit = 0;  // no launch key while the key trigger is off
  EXPECT_EQ(copy->SavedSettings(), expected);

  ToggleAutostart();
  EXPECT_EQ(AutostartEntry(c.root), QString());
  EXPECT_EQ(AutostartEntry(c.other), QString());
  EXPECT_EQ(copy->Quit(), 0);

  // The same settings written by the Linux build's store.
  QTemporaryDir linuxBuild;
  {
    TIniFile file(linuxBuild.filePath(QStringLiteral("MV.dat")));
    SaveSettings(file, Settings{});
  }
  EXPECT_EQ(Bytes(copy->SettingsPath()), Bytes(linuxBuild.filePath(QStringLiteral("MV.dat"))));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AutostartUnderWine,
    ::testing::Values(AutostartCase{"administrator", true, QStringLiteral("HKLM"),
                                    QStringLiteral("HKCU")},
                      AutostartCase{"user_who_may_not_write_the_machines_key", false,
                                    QStringLiteral("HKCU"), QStringLiteral("HKLM")}),
    [](const auto& info) { return info.param.name; });

TEST_F(UnderWineTest, ThePreviewPaintsTheFieldsOverTheScreensSnapshot) {
  // A colour of the desktop that neither a field nor the overlay's own background has.
  const QColor desktopColour(0x2B, 0x6C, 0xB0);
  QProcess::execute(QStringLiteral("xsetroot"),
                    {QStringLiteral("-solid"), desktopColour.name(QColor::HexRgb)});
  const ActiveField red{QStringLiteral("Červené"), QString(), 255, 100, 100, 200, 150};
  const ActiveField blue{QStringLiteral("Modré"), QString(), 16711680, 250, 200, 150, 100};
  copy->WriteFields({red, blue});
  copy->Start();
  desktop.MouseMove({50, 1000});
  copy->OpenPreview();
  const struct {
    const char* where;
    QPoint at;
    QColor expected;
  } probes[] = {
      {"red alone", {120, 120}, QColor(255, 0, 0)},
      {"blue over red", {260, 210}, QColor(0, 0, 255)},
      {"the desktop beside the fields", {1100, 100}, desktopColour},
  };
  QImage screen;
  desktop.WaitFor(
      [&] {
        screen = desktop.GrabScreen();
        return std::all_of(std::begin(probes), std::end(probes),
                           [&](const auto& p) { return screen.pixelColor(p.at) == p.expected; });
      },
      QStringLiteral("the fields painted over the snapshot"));
  copy->ClosePreview();
  EXPECT_EQ(copy->Quit(), 0);
}

// The deployed folder holds exactly what the program loads: started with nothing else on its path,
// it shows every window, and every DLL and plugin of the folder is loaded, from the folder.
class DeployedUnderWine : public UnderWineTest {
 protected:
  UnderWine Build() const override {
    return {qEnvironmentVariable("MV_WINDOWS_FOLDER"), QStringLiteral("+loaddll")};
  }
};

TEST_F(DeployedUnderWine, EveryDllOfTheFolderIsLoadedAndNothingIsMissing) {
  copy->Start();
  copy->OpenAbout();
  copy->CloseToMainWindow(kAboutTitle, QStringLiteral("Return"));
  copy->OpenSettingsFromMenu();
  copy->CloseToMainWindow(kSettingsTitle, QStringLiteral("Escape"));
  EXPECT_EQ(copy->Quit(), 0);

  // Wine reports each DLL it loads from a file of its own as "native", by its Windows path with
  // the backslashes doubled.
  const QString windowsFolder = PathUnderWine(copy->Folder() + u'/').toLower();
  QStringList loaded;
  static const QRegularExpression kLoaded(QStringLiteral("Loaded L\"([^\"]+)\" at \\w+: native"));
  for (const QString& line : copy->Output().split(u'\n')) {
    const QRegularExpressionMatch match = kLoaded.match(line);
    if (!match.hasMatch()) continue;
    const QString path = match.captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    // The programs themselves are loaded too.
    if (path.toLower().startsWith(windowsFolder) && path.endsWith(u".dll", Qt::CaseInsensitive))
      loaded << path.mid(windowsFolder.size()).toLower();
  }
  QStringList deployed;
  QDirIterator dlls(copy->Folder(), {QStringLiteral("*.dll")}, QDir::Files,
                    QDirIterator::Subdirectories);
  while (dlls.hasNext())
    deployed << QDir(copy->Folder()).relativeFilePath(dlls.next()).replace(u'/', u'\\').toLower();
  loaded.removeDuplicates();
  loaded.sort();
  deployed.sort();
  EXPECT_EQ(loaded, deployed);
}

// What `cmd` says a variable of Wine's Windows holds, as a path of this machine.
QString WindowsFolderOf(const char* variable) {
  const QString windows =
      QString::fromLocal8Bit(
          RunUnderWine(QStringLiteral("cmd"),
                       {QStringLiteral("/c"), QStringLiteral("echo %%1%").arg(variable)})
              .output)
          .trimmed();
  QProcess winepath;
  winepath.start(QStringLiteral("winepath"), {QStringLiteral("-u"), windows});
  winepath.waitForFinished(kToolMs);
  return QString::fromLocal8Bit(winepath.readAllStandardOutput()).trimmed();
}

// The installer, silent, puts the programs into the user's own folder with the Start menu's
// entries, and the installed MVsetup starts; its uninstaller, silent too, removes exactly what it
// installed and keeps the fields, unless asked to remove them.
TEST_F(UnderWineTest, TheInstalledProgramStartsAndTheUninstallerKeepsTheFields) {
  const QString installer = qEnvironmentVariable("MV_WINDOWS_INSTALLER");
  if (installer.isEmpty()) GTEST_SKIP() << "no installer in MV_WINDOWS_INSTALLER";
  const QString folder = WindowsFolderOf("LOCALAPPDATA") + QStringLiteral("/Programs/Mivok");
  const QString menu =
      WindowsFolderOf("APPDATA") + QStringLiteral("/Microsoft/Windows/Start Menu/Programs/Mivok");
  const QString uninstaller = folder + QStringLiteral("/Odinstalovat.exe");
  const auto uninstall = [&](const QStringList& options) {
    ASSERT_EQ(RunUnderWine(uninstaller, QStringList{QStringLiteral("/S")} + options).exitCode, 0);
    // The uninstaller goes on from a copy of itself, in a process of its own: done when the
    // prefix's last program has ended.
    QProcess wineserver;
    wineserver.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
    ASSERT_TRUE(wineserver.waitForFinished(kToolMs)) << "the uninstaller did not end";
  };

  ASSERT_EQ(RunUnderWine(installer, {QStringLiteral("/S")}).exitCode, 0);
  for (const QString& file :
       {folder + QStringLiteral("/MVsetup.exe"), folder + QStringLiteral("/platforms/qwindows.dll"),
        uninstaller, menu + QStringLiteral("/MVsetup.lnk")})
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

  QProcess installed;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
  environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  installed.setProcessEnvironment(environment);
  installed.start(QStringLiteral("wine"), {folder + QStringLiteral("/MVsetup.exe")});
  desktop.WaitUntilActive(desktop.WaitForWindow(kMainTitle));
  desktop.KeyUntil(
      QStringLiteral("alt+k"), [&] { return installed.waitForFinished(50); },
      QStringLiteral("the installed MVsetup to end on \"&Konec\""));
  EXPECT_EQ(installed.exitCode(), 0);

  // The user's fields, and a program of theirs beside them.
  {
    TIniFile list(folder + QStringLiteral("/MV.pol"));
    AppendField(list, {QStringLiteral("Účty"), QStringLiteral("účty.exe"), 255, 0, 0, 10, 10});
  }
  const QString own = folder + QStringLiteral("/účty.exe");
  QFile ownFile(own);
  ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
  ownFile.close();

  uninstall({});
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/MV.pol")));
  EXPECT_TRUE(QFile::exists(own));
  QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  left.sort();
  EXPECT_EQ(left, QStringList({QStringLiteral("MV.pol"), QStringLiteral("účty.exe")}));
  EXPECT_FALSE(QDir(menu).exists());

  ASSERT_EQ(RunUnderWine(installer, {QStringLiteral("/S")}).exitCode, 0);
  uninstall({QStringLiteral("/DELETEDATA")});
  left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  EXPECT_EQ(left, QStringList({QStringLiteral("účty.exe")}));
  QFile::remove(own);
  QDir().rmdir(folder);
}

}  // namespace
