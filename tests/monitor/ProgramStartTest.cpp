// What a field's program text starts: an executable with its arguments in its own folder, any
// other file through the desktop's default application, nothing through a shell; and one real
// start of a script.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "monitor/ProgramStart.h"

namespace {

// Records what would start, and starts nothing.
class RecordingLauncher final : public Launcher {
 public:
  bool StartDetached(const LaunchCommand& command) override {
    started.push_back(command);
    return succeeds;
  }
  std::vector<LaunchCommand> started;
  bool succeeds = true;
};

void Put(const QString& path, const QByteArray& contents, bool executable) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(contents), contents.size());
  file.close();
  if (executable) {
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
  }
}

// A folder of programs as the current folder, so that relative texts resolve inside it.
class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("se mezerou"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("slozka"));
    Put(Path("nastroj"), "#!/bin/sh\n", true);
    Put(Path("se mezerou/nastroj"), "#!/bin/sh\n", true);
    Put(Path("poznamky.txt"), "text\n", false);
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  QString Path(const QString& relative) const { return m_dir.filePath(relative); }

  QTemporaryDir m_dir;
  QString m_previous;
};

TEST_F(ProgramFolder, TextsStartTheirFileWithTheirArguments) {
  const QString folder = m_dir.path();
  const struct {
    const char* why;
    QString text;
    std::optional<LaunchCommand> command;
  } cases[] = {
      {"an executable alone", Path("nastroj"), LaunchCommand{Path("nastroj"), {}, folder}},
      {"arguments split as QProcess splits them, quotes keep a blank",
       Path("nastroj") + " -a \"b c\" d",
       LaunchCommand{Path("nastroj"), {"-a", "b c", "d"}, folder}},
      {"a blank in the folder's name, then arguments", Path("se mezerou/nastroj") + " /s",
       LaunchCommand{Path("se mezerou/nastroj"), {"/s"}, Path("se mezerou")}},
      {"a relative text counts from the current folder and starts by its full path", "nastroj x",
       LaunchCommand{Path("nastroj"), {"x"}, folder}},
      {"shell characters are plain arguments", Path("nastroj") + " ; rm -rf ~ | cat $HOME",
       LaunchCommand{Path("nastroj"), {";", "rm", "-rf", "~", "|", "cat", "$HOME"}, folder}},
      {"a file that is not executable opens with the default application, without arguments",
       Path("poznamky.txt") + " --tisk", LaunchCommand{"xdg-open", {Path("poznamky.txt")}, {}}},
      {"a missing file starts nothing", Path("chybi"), std::nullopt},
      {"a folder starts nothing", Path("slozka"), std::nullopt},
      {"an empty text starts nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<LaunchCommand> command = CommandForProgramText(c.text);
    ASSERT_EQ(command.has_value(), c.command.has_value()) << c.why;
    if (!command) continue;
    EXPECT_EQ(command->program, c.command->program) << c.why;
    EXPECT_EQ(command->arguments, c.command->arguments) << c.why;
    EXPECT_EQ(command->workingDirectory, c.command->workingDirectory) << c.why;
  }
}

TEST_F(ProgramFolder, FailuresBecomeLogMessagesNamingTheField) {
  RecordingLauncher launcher;
  EXPECT_EQ(StartFieldProgram("Roh", Path("nastroj") + " -a", launcher), std::nullopt);
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].arguments, QStringList{"-a"});

  const std::optional<QString> missing = StartFieldProgram("Roh", Path("chybi"), launcher);
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing,
            QString::fromUtf8("Pole „Roh“: program „%1“ nelze spustit, soubor neexistuje.")
                .arg(Path("chybi")));
  EXPECT_EQ(launcher.started.size(), 1u) << "nothing starts for a missing file";

  launcher.succeeds = false;
  const std::optional<QString> refused = StartFieldProgram("Roh", Path("nastroj"), launcher);
  ASSERT_TRUE(refused);
  EXPECT_EQ(
      *refused,
      QString::fromUtf8("Pole „Roh“: program „%1“ se nepodařilo spustit.").arg(Path("nastroj")));
}

TEST_F(ProgramFolder, AScriptReallyStartsInItsFolderWithItsArguments) {
  const QString out = Path("vystup.txt");
  Put(Path("se mezerou/zapis"),
      ("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + out + ".tmp'\n" +
       "mv '" + out + ".tmp' '" + out + "'\n")
          .toUtf8(),
      true);
  DetachedProcessLauncher launcher;
  EXPECT_EQ(StartFieldProgram("Pole", Path("se mezerou/zapis") + " jedna \"dva tri\"", launcher),
            std::nullopt);
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(out) && waited.elapsed() < 30000) QThread::msleep(20);
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the script did not run";
  EXPECT_EQ(QString::fromUtf8(file.readAll()), Path("se mezerou") + "\n[jedna]\n[dva tri]\n");
}

}  // namespace
