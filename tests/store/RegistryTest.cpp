/*
 * Tests where TRegistry puts the autostart desktop entry. Root gets the first absolute folder in
 * XDG_CONFIG_DIRS; any other user gets XDG_CONFIG_HOME, or HOME's .config when that variable is
 * missing or relative. The tests also cover how the entry's bytes quote the program path, and that
 * the desktop's real launchers start the program from an awkward folder. They check that paths no
 * launcher can start are refused, that failures raise ERegistryException and leave the old entry
 * alone, and that removal is silent. Each case sets the variables it needs through
 * ScopedEnvironment. RunKeySteps, the pure plan for the two Windows Run keys, is tested last.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>

#include "store/Registry.h"
#include "store/RunKeyPlaces.h"
#include "tests/store/IniTestFiles.h"
#include "tests/support/AutostartFolders.h"

namespace {

// The autostart folders point into the test's own folder.
class AutostartEntryTest : public ::testing::Test {
 protected:
  // The full path of the entry file inside this user's autostart folder.
  QString EntryPath() const { return folders.EntryPath(); }

  // Declared before folders, which is built from this folder's path.
  QTemporaryDir dir;
  AutostartFolders folders{dir.path()};
};

// Root's entry starts the program for every user, from the machine's folder; any other user may
// write only their own folder, which the desktop reads at their log-on.
TEST_F(AutostartEntryTest, OpeningCreatesTheFolderWhereThisUsersEntryGoes) {
  // Whether the test runs as root decides which of the two folders is expected to appear.
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    QString dirs;  // XDG_CONFIG_DIRS
    std::optional<QString> configHome;
    QString home;
    QString folder;  // for root, and for any other user
    QString userFolder;
  };
  // In the third case, ":relative:<c>" gives <c> once the empty and relative parts are skipped,
  // and the relative XDG_CONFIG_HOME falls back to home1/.config.
  const Case cases[] = {
      {"only folder; the user's own folder", dir.filePath("one"), dir.filePath("own"),
       dir.filePath("home"), dir.filePath("one/autostart"), dir.filePath("own/autostart")},
      {"first of two", dir.filePath("a") + ":" + dir.filePath("b"), dir.filePath("own2"),
       dir.filePath("home"), dir.filePath("a/autostart"), dir.filePath("own2/autostart")},
      {"empty and relative entries skipped; a relative XDG_CONFIG_HOME is ignored",
       ":relative:" + dir.filePath("c"), "relative", dir.filePath("home1"),
       dir.filePath("c/autostart"), dir.filePath("home1/.config/autostart")},
      {"no XDG_CONFIG_HOME: the home's .config", dir.filePath("d"), std::nullopt,
       dir.filePath("home2"), dir.filePath("d/autostart"), dir.filePath("home2/.config/autostart")},
  };
  for (const Case& c : cases) {
    // A new ScopedEnvironment for each case, so that every case sets its own variables.
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_DIRS", c.dirs.toUtf8());
    if (c.configHome)
      environment.Set("XDG_CONFIG_HOME", c.configHome->toUtf8());
    else
      environment.Unset("XDG_CONFIG_HOME");
    environment.Set("HOME", c.home.toUtf8());
    TRegistry registry;
    // Opening creates the folder where the entry will go.
    EXPECT_TRUE(registry.OpenRunKey()) << c.name;
    EXPECT_TRUE(QFileInfo(root ? c.folder : c.userFolder).isDir()) << c.name;
    // Only the folder for the current user kind is created, never the other one.
    EXPECT_FALSE(QFileInfo::exists(root ? c.userFolder : c.folder)) << c.name;
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b"))) << "only the first folder is used";
  EXPECT_FALSE(QFileInfo::exists("relative")) << "a relative folder is never created";
}

TEST_F(AutostartEntryTest, SettingWritesADesktopEntryThatStartsTheMonitorProgram) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  registry.SetAutostartEntry("/opt/mivok/MV.exe");
  // The exact bytes of the entry, LF-ended; with no special characters, Exec and the exact-path
  // key hold the same text.
  EXPECT_EQ(FileBytes(EntryPath()),
            "[Desktop Entry]\nType=Application\nName=Mivok\nExec=/opt/mivok/MV.exe\n"
            "X-Mivok-Path=/opt/mivok/MV.exe\n");
}

TEST_F(AutostartEntryTest, ThePathIsQuotedForExecAndKeptExactlyInAKeyOfItsOwn) {
  struct Case {
    const char* name;
    QString path;
    QByteArray exec;  // the value as it stands in the file
    QByteArray exact;
  };
  // Exec puts double quotes around a path with special characters. Inside the quotes, a quote,
  // backtick or dollar gets a backslash, and the file then doubles that backslash, giving \\" on
  // disk. Tab and newline are written as \t and \n. The exact-path key uses only string escapes,
  // so a leading blank becomes \s there.
  const Case cases[] = {
      {"space quotes the path", "/opt/Mivok 2/MV.exe", R"("/opt/Mivok 2/MV.exe")",
       "/opt/Mivok 2/MV.exe"},
      {"quote, backtick and dollar escaped inside the quotes", R"(/opt/a"b`c$d/MV.exe)",
       R"("/opt/a\\"b\\`c\\$d/MV.exe")", R"(/opt/a"b`c$d/MV.exe)"},
      {"reserved character without escape", "/opt/a&b/MV.exe", R"("/opt/a&b/MV.exe")",
       "/opt/a&b/MV.exe"},
      {"tab and newline as escapes", "/opt/a\tb\nc/MV.exe", R"("/opt/a\tb\nc/MV.exe")",
       R"(/opt/a\tb\nc/MV.exe)"},
      {"leading blank kept", " MV.exe", R"(" MV.exe")", R"(\sMV.exe)"},
      {"letters beyond ASCII in UTF-8", QString::fromUtf8("/opt/Čeština/MV.exe"),
       "/opt/\xC4\x8C"
       "e\xC5\xA1tina/MV.exe",
       "/opt/\xC4\x8C"
       "e\xC5\xA1tina/MV.exe"},
  };
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  // One registry object writes every case, and each set overwrites the entry left by the one
  // before.
  for (const Case& c : cases) {
    registry.SetAutostartEntry(c.path);
    const QByteArray entry = FileBytes(EntryPath());
    EXPECT_TRUE(entry.contains("\nExec=" + c.exec + "\n")) << c.name << "\n" << entry.data();
    EXPECT_TRUE(entry.contains("\nX-Mivok-Path=" + c.exact + "\n")) << c.name << "\n"
                                                                    << entry.data();
  }
}

// The desktop's own launchers start the entry: GLib's (gio launch, as GNOME and most desktops
// start an entry) and systemd's generator, which makes a service of each autostart entry at
// log-on and skips one whose program it cannot find. A stand-in for the monitor program writes
// down the path it was started as.
TEST_F(AutostartEntryTest, TheDesktopsLaunchersStartTheProgramFromAFolderOfAnyName) {
  // Either launcher is enough to run the test; if neither is installed, it is skipped.
  const QString gio = QStandardPaths::findExecutable("gio");
  const QString generator =
      QStringLiteral("/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator");
  const bool haveGenerator = QFileInfo(generator).isExecutable();
  if (gio.isEmpty() && !haveGenerator)
    GTEST_SKIP() << "neither gio (libglib2.0-bin) nor " << generator.toStdString()
                 << " (systemd) is installed";
  const struct {
    const char* name;
    QString folder;
  } cases[] = {
      {"blanks", "Mivok 2  x"},
      {"leading blank", " mivok"},
      {"tab and newline", "a\tb\nc"},
      {"double quote", "a\"b\""},
      {"apostrophe", "it's"},
      {"backtick", "`id`"},
      {"dollar", "$HOME${HOME}$"},
      {"leading tilde", "~mivok"},
      {"shell characters", "a&b|c;d<e>f*g?h#i(j)[k]"},
      {"equals sign and field code letters", "a=b f u"},
      {"letters beyond ASCII", QString::fromUtf8("Čeština")},
  };
  const QString marker = dir.filePath("started");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("LD_PRELOAD");  // the test's own stand-ins for the system's libraries
  // The launch runs without the display and without the session bus address taken from the test's
  // environment.
  environment.remove("DISPLAY");
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  for (const auto& c : cases) {
    // Each case's program sits in a folder whose name holds the awkward characters.
    const QString program = dir.filePath("programs/" + c.folder + "/MV");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path())) << c.name;
    // The script writes $0, the path it was started as, into the marker file.
    PutFile(program, "#!/bin/sh\nprintf '%s' \"$0\" >'" + QFile::encodeName(marker) + "'\n");
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ExeOther |
                                                   QFile::ReadOther))
        << c.name;
    registry.SetAutostartEntry(program);

    if (!gio.isEmpty()) {
      // The marker is removed first, so the wait below can only see this launch.
      QFile::remove(marker);
      QProcess launch;
      launch.setProcessEnvironment(environment);
      launch.start(gio, {"launch", EntryPath()});
      ASSERT_TRUE(launch.waitForFinished(60'000)) << c.name;
      EXPECT_EQ(launch.exitCode(), 0) << c.name << ": " << launch.readAllStandardError().data();
      // The program runs on after gio ends; the bound only stops a hang.
      const QDeadlineTimer bound(60'000);
      // The loop waits for the marker to have content, but only if gio exited with 0.
      while (launch.exitCode() == 0 && !QFileInfo(marker).size() && !bound.hasExpired())
        QThread::msleep(20);
      EXPECT_EQ(QFile::decodeName(FileBytes(marker)), program) << c.name << "\n"
                                                               << FileBytes(EntryPath()).data();
    }
    if (haveGenerator) {
      // Generators take three output folders (normal, early and late); here all three are the same
      // temporary folder.
      QTemporaryDir units;
      QProcess generate;
      QProcessEnvironment withLog = environment;
      // At info level the generator's error output explains why it skipped an entry, and that
      // output goes into the failure message.
      withLog.insert("SYSTEMD_LOG_LEVEL", "info");
      generate.setProcessEnvironment(withLog);
      generate.start(generator, {units.path(), units.path(), units.path()});
      ASSERT_TRUE(generate.waitForFinished(60'000)) << c.name;
      // The generator names the service after the entry file, and it writes none when it cannot
      // find the program.
      EXPECT_TRUE(QFile::exists(units.filePath("app-Mivok@autostart.service")))
          << c.name << ": " << generate.readAllStandardError().data() << "\n"
          << FileBytes(EntryPath()).data();
    }
  }
}

// Exec reads "%%" as "%" only in arguments, so GLib finds no program whose path holds "%%" and
// drops a single "%" with the letter after it; systemd takes a backslash in a quoted argument as
// an escape once more than GLib does. No entry can name such a program, so none is written.
TEST_F(AutostartEntryTest, APathNoLauncherCanStartIsRefusedInCzechAndTheOldEntryKept) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  registry.SetAutostartEntry("/opt/mivok/MV");
  // A valid entry is written first, so the refusals below can be checked against it.
  const QByteArray before = FileBytes(EntryPath());
  for (const char* folder : {"/opt/100%", "/opt/%u", "/opt/a\\b"}) {
    const QString path = QString::fromUtf8(folder) + "/MV";
    // The message is expected to name "%" when the path has one, and the backslash otherwise.
    const QString character = path.contains('%') ? "%" : "\\";
    try {
      registry.SetAutostartEntry(path);
      ADD_FAILURE() << folder << ": no error";
    } catch (const EAutostartPathException& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QString::fromUtf8("Spuštění po startu nelze nastavit: cesta k programu „") + path +
                    QString::fromUtf8("“ obsahuje znak „") + character +
                    QString::fromUtf8("“, se kterým jej pracovní plocha nespustí. Přesuňte "
                                      "program Mivok do složky, v jejíž cestě tento znak není."))
          << folder;
    }
    // A refused path leaves the earlier entry byte for byte.
    EXPECT_EQ(FileBytes(EntryPath()), before) << folder;
  }
}

// Under `sudo -E` the machine's folder comes from the user's own XDG_CONFIG_DIRS: root writes and
// removes no entry where another user can redirect it. A folder of root's stands in for
// /etc, with a stand-in for /etc/passwd and an entry of root's in it.
TEST_F(AutostartEntryTest, RootWritesNoEntryThroughAFolderOrLinkOfAnotherUser) {
  // Only root can change files to another owner, so other users skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files of another user's";
  constexpr uid_t kNobody = 65534;
  // lchown changes the owner of a link itself, not of the file it points to.
  const auto give = [](const QString& path) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
  };
  // Each case builds a folder or link owned by another user and returns the value that
  // XDG_CONFIG_DIRS gets. Every route leads into etc, which holds a passwd file and an entry of
  // root's.
  const struct {
    const char* name;
    std::function<QString(const QString& top, const QString& etc)> plant;  // gives the folder
  } cases[] = {
      {"their configuration folder",
       [&](const QString& top, const QString&) {
         EXPECT_TRUE(QDir().mkdir(top + "/xdg"));
         give(top + "/xdg");
         return top + "/xdg";
       }},
      {"their autostart folder in a folder of root's",
       [&](const QString& top, const QString&) {
         EXPECT_TRUE(QDir().mkpath(top + "/xdg/autostart"));
         give(top + "/xdg/autostart");
         return top + "/xdg";
       }},
      {"their link for the autostart folder",
       [&](const QString& top, const QString& etc) {
         EXPECT_TRUE(QDir().mkdir(top + "/xdg"));
         EXPECT_TRUE(QFile::link(etc, top + "/xdg/autostart"));
         give(top + "/xdg/autostart");
         return top + "/xdg";
       }},
      {"their link for the configuration folder",
       [&](const QString& top, const QString& etc) {
         EXPECT_TRUE(QDir().mkdir(top + "/root"));
         EXPECT_TRUE(QFile::link(etc, top + "/root/xdg"));
         give(top + "/root/xdg");
         return top + "/root/xdg";
       }},
      {"their link for the entry, in a folder of root's that everyone may write",
       [&](const QString& top, const QString& etc) {
         EXPECT_TRUE(QDir().mkpath(top + "/xdg/autostart"));
         // The mode makes the autostart folder writable by everyone, with the sticky bit set,
         // while root still owns it.
         EXPECT_EQ(::chmod(QFile::encodeName(top + "/xdg/autostart").constData(), 01777), 0);
         EXPECT_TRUE(QFile::link(etc + "/passwd", top + "/xdg/autostart/Mivok.desktop"));
         give(top + "/xdg/autostart/Mivok.desktop");
         return top + "/xdg";
       }},
  };
  const QByteArray passwd = "root:x:0:0:root:/root:/bin/bash\n";
  for (const auto& c : cases) {
    // A new top folder for each case, so links from an earlier case cannot carry over.
    QTemporaryDir top;
    const QString etc = top.filePath("etc");
    ASSERT_TRUE(QDir().mkdir(etc));
    PutFile(etc + "/passwd", passwd);
    PutFile(etc + "/Mivok.desktop", "root's entry");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_DIRS", QFile::encodeName(c.plant(top.path(), etc)));
    TRegistry registry;
    // Whether opening succeeds is not checked; either way the set must throw and the remove must
    // leave etc alone.
    registry.OpenRunKey();
    EXPECT_THROW(registry.SetAutostartEntry("/opt/mivok/MV"), ERegistryException) << c.name;
    registry.RemoveAutostartEntry();
    EXPECT_EQ(FileBytes(etc + "/passwd"), passwd) << c.name;
    EXPECT_EQ(FileBytes(etc + "/Mivok.desktop"), "root's entry") << c.name;
    // Nothing may be added to etc either, not even a hidden file.
    EXPECT_EQ(QDir(etc).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Mivok.desktop", "passwd"}))
        << c.name;
  }
}

// A second remove, with no entry left, is silent and leaves the folder in place.
TEST_F(AutostartEntryTest, RemovingDeletesTheEntryAndIgnoresItsAbsence) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  registry.SetAutostartEntry("/opt/mivok/MV.exe");
  registry.RemoveAutostartEntry();
  EXPECT_FALSE(QFile::exists(EntryPath()));
  registry.RemoveAutostartEntry();
  EXPECT_TRUE(QFileInfo(folders.Folder()).isDir());
}

TEST_F(AutostartEntryTest, AFailedSetRaisesTheRegistryError) {
  struct Case {
    const char* name;
    std::function<void(TRegistry& registry, ScopedEnvironment& environment)> prepare;
  };
  // Each case fails in its own way: never opened, closed, a file in place of the configuration
  // folder so that opening fails, or a folder in place of the entry so that opening succeeds but
  // writing fails. All of them must give the same message.
  const Case cases[] = {
      {"never opened", [](TRegistry&, ScopedEnvironment&) {}},
      {"closed",
       [](TRegistry& registry, ScopedEnvironment&) {
         registry.OpenRunKey();
         registry.CloseKey();
       }},
      {"a file stands where the configuration folder should be",
       [this](TRegistry& registry, ScopedEnvironment& environment) {
         PutFile(dir.filePath("file"), "x");
         environment.Set("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("file")));
         environment.Set("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("file")));
         EXPECT_FALSE(registry.OpenRunKey());
       }},
      {"a folder stands where the entry should be",
       [this](TRegistry& registry, ScopedEnvironment&) {
         QDir().mkpath(EntryPath());
         EXPECT_TRUE(registry.OpenRunKey());
       }},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    TRegistry registry;
    c.prepare(registry, environment);
    try {
      registry.SetAutostartEntry("/opt/mivok/MV.exe");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ERegistryException& e) {
      EXPECT_STREQ(e.what(), "Failed to set data for 'Mivok'") << c.name;
    }
    // Removal raises nothing in any of these states.
    registry.RemoveAutostartEntry();  // silent, whatever the state
  }
}

TEST_F(AutostartEntryTest, APathTheSystemCannotHoldIsRefusedAndTheOldEntryKept) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  registry.SetAutostartEntry("/opt/mivok/MV.exe");
  const QByteArray before = FileBytes(EntryPath());
  // A lone high surrogate cannot be encoded as a file name, so this path can never be written.
  const QString broken = QStringLiteral("/opt/") + QChar(0xD800) + QStringLiteral("/MV.exe");
  EXPECT_THROW(registry.SetAutostartEntry(broken), ERegistryException);
  EXPECT_EQ(FileBytes(EntryPath()), before);
}

TEST_F(AutostartEntryTest, ReplacingTheEntryLeavesNoOtherFileBehind) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  registry.SetAutostartEntry("/opt/old/MV.exe");
  registry.SetAutostartEntry("/opt/new/MV.exe");
  EXPECT_TRUE(FileBytes(EntryPath()).contains("\nExec=/opt/new/MV.exe\n"));
  // Hidden files are listed too, so a leftover file from the replacement would show.
  EXPECT_EQ(QDir(folders.Folder()).entryList(QDir::Files | QDir::Hidden),
            QStringList{"Mivok.desktop"});
}

// Windows' two Run keys: a user who may not write the machine's gets the entry in their own, and
// the entry never stands in both, where it would start the monitor program twice.
TEST(RunKeyPlacesTest, TheEntryGoesWhereTheUserMayWriteIt) {
  using enum RunKeyRoot;
  // RunKeySteps turns set or remove, together with which of the two keys can be written, into an
  // ordered list of steps. For example, an administrator's set writes the machine key and then
  // deletes the user's entry.
  constexpr auto kSet = RunKeyStep::Set;
  constexpr auto kDelete = RunKeyStep::Delete;
  const struct {
    const char* name;
    bool set;
    bool machineWritable;
    bool userWritable;
    std::vector<RunKeyStep> steps;
  } cases[] = {
      {"an administrator's set, taking the user's own entry away",
       true,
       true,
       true,
       {{kSet, Machine}, {kDelete, User}}},
      {"a set of a user who may not write the machine's key", true, false, true, {{kSet, User}}},
      {"a set where the user's key cannot be opened", true, true, false, {{kSet, Machine}}},
      {"a set where neither can be opened writes nothing", true, false, false, {}},
      {"an administrator's remove, from both",
       false,
       true,
       true,
       {{kDelete, Machine}, {kDelete, User}}},
      {"a remove of a user who may not write the machine's key",
       false,
       false,
       true,
       {{kDelete, User}}},
      {"a remove where neither can be opened", false, false, false, {}},
  };
  // Only the plan is compared here; no registry key is touched.
  for (const auto& c : cases)
    EXPECT_EQ(RunKeySteps(c.set, c.machineWritable, c.userWritable), c.steps) << c.name;
}

}  // namespace
