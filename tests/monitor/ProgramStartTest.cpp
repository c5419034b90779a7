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

// The two programs' folder with the fields' programs, while the current folder is another one,
// as under autostart, where it is the home folder; it holds programs of the same names.
class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(m_elsewhere.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("se mezerou"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("slozka"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("~"));
    Put(Path("nastroj"), "#!/bin/sh\n", true);
    Put(Path("se mezerou/nastroj"), "#!/bin/sh\n", true);
    Put(Path("~/nastroj"), "#!/bin/sh\n", true);
    Put(Path("poznamky.txt"), "text\n", false);
    for (const char* name : {"nastroj", "jen-tady"}) Put(Elsewhere(name), "#!/bin/sh\n", true);
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_elsewhere.path()));
  }
  void TearDown() override { QDir::setCurrent(m_previous); }

  QString Path(const QString& relative) const { return m_dir.filePath(relative); }
  QString Elsewhere(const QString& relative) const { return m_elsewhere.filePath(relative); }

  QTemporaryDir m_dir;
  QTemporaryDir m_elsewhere;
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
      {"a relative text counts from the programs' folder, not the current one", "nastroj x",
       LaunchCommand{Path("nastroj"), {"x"}, folder}},
      {"a relative path into a sub-folder, with arguments in quotes", "se mezerou/nastroj \"b c\"",
       LaunchCommand{Path("se mezerou/nastroj"), {"b c"}, Path("se mezerou")}},
      {"a tilde is a folder's name, not the home folder", "~/nastroj",
       LaunchCommand{Path("~/nastroj"), {}, Path("~")}},
      {"a file only in the current folder starts nothing", "jen-tady", std::nullopt},
      {"the current folder's file by its absolute path", Elsewhere("jen-tady"),
       LaunchCommand{Elsewhere("jen-tady"), {}, m_elsewhere.path()}},
      {"a file name in quotes names no file", "\"nastroj\" x", std::nullopt},
      {"shell characters are plain arguments", Path("nastroj") + " ; rm -rf ~ | cat $HOME",
       LaunchCommand{Path("nastroj"), {";", "rm", "-rf", "~", "|", "cat", "$HOME"}, folder}},
      {"a file that is not executable opens with the default application, without arguments",
       Path("poznamky.txt") + " --tisk", LaunchCommand{"xdg-open", {Path("poznamky.txt")}, {}}},
      {"a missing file starts nothing", Path("chybi"), std::nullopt},
      {"a folder starts nothing", Path("slozka"), std::nullopt},
      {"an empty text starts nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<LaunchCommand> command = CommandForProgramText(c.text, folder);
    ASSERT_EQ(command.has_value(), c.command.has_value()) << c.why;
    if (!command) continue;
    EXPECT_EQ(command->program, c.command->program) << c.why;
    EXPECT_EQ(command->arguments, c.command->arguments) << c.why;
    EXPECT_EQ(command->workingDirectory, c.command->workingDirectory) << c.why;
  }
}

TEST_F(ProgramFolder, FailuresBecomeLogMessagesNamingTheField) {
  RecordingLauncher launcher;
  EXPECT_EQ(StartFieldProgram("Roh", Path("nastroj") + " -a", m_dir.path(), launcher),
            std::nullopt);
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0].arguments, QStringList{"-a"});

  const std::optional<QString> missing =
      StartFieldProgram("Roh", Path("chybi"), m_dir.path(), launcher);
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing,
            QString::fromUtf8("Pole „Roh“: program „%1“ nelze spustit, soubor neexistuje.")
                .arg(Path("chybi")));
  EXPECT_EQ(launcher.started.size(), 1u) << "nothing starts for a missing file";

  launcher.succeeds = false;
  const std::optional<QString> refused =
      StartFieldProgram("Roh", Path("nastroj"), m_dir.path(), launcher);
  ASSERT_TRUE(refused);
  EXPECT_EQ(
      *refused,
      QString::fromUtf8("Pole „Roh“: program „%1“ se nepodařilo spustit.").arg(Path("nastroj")));
}

// Relative or absolute, the text starts the script beside the programs, in its own folder, though
// the current folder holds a script of the same name.
TEST_F(ProgramFolder, AScriptReallyStartsInItsFolderWithItsArguments) {
  const QString out = Path("vystup.txt");
  const QByteArray script = ("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > '" +
                             out + ".tmp'\n" + "mv '" + out + ".tmp' '" + out + "'\n")
                                .toUtf8();
  Put(Path("se mezerou/zapis"), script, true);
  ASSERT_TRUE(QDir(m_elsewhere.path()).mkpath("se mezerou"));
  Put(Elsewhere("se mezerou/zapis"), "#!/bin/sh\necho wrong > '" + out.toUtf8() + "'\n", true);
  for (const QString& file : {Path("se mezerou/zapis"), QStringLiteral("se mezerou/zapis")}) {
    QFile::remove(out);
    DetachedProcessLauncher launcher;
    EXPECT_EQ(StartFieldProgram("Pole", file + " jedna \"dva tri\"", m_dir.path(), launcher),
              std::nullopt);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(out) && waited.elapsed() < 30000) QThread::msleep(20);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly))
        << "the script did not run: " << file.toStdString();
    EXPECT_EQ(QString::fromUtf8(written.readAll()), Path("se mezerou") + "\n[jedna]\n[dva tri]\n")
        << file.toStdString();
  }
}

}  // namespace
