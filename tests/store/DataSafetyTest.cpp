// Nothing saved is lost: a save that fails at any step, on a full disk, into a file this user may
// not read, or after another copy of the program changed the file, leaves the file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "store/DiskFile.h"
#include "store/FieldList.h"
#include "store/PosixCalls.h"
#include "store/Registry.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
#include "tests/store/IniTestFiles.h"
#include "tests/support/SmallFileSystem.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

ActiveField Field(const QString& name) { return {name, "/bin/" + name, 255, 1, 2, 3, 4}; }

struct stat StatOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st;
}

// Writes the bytes over the file in place and puts back the time stamps it had: a change that a
// coarse file-system clock, or a program that keeps the stamps, leaves the stamps unable to tell.
void PutFileKeepingTimeStamps(const QString& path, const QByteArray& bytes) {
  const struct stat before = StatOf(path);
  PutFile(path, bytes);
  const decltype(before.st_mtim) times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class DataSafetyTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath("MV.pol");

  // The new files of replacements that were left in the folder.
  QStringList Leftovers() const {
    return QDir(dir.path()).entryList({"MV.pol.new-*"}, QDir::Files | QDir::Hidden);
  }
};

// One system call of a replacement fails as a full disk or a refusing file system makes it fail.
struct FaultCase {
  const char* step;
  std::function<void(PosixCalls&)> breakIt;
};

const FaultCase kFaults[] = {
    {"new file cannot be made",
     [](PosixCalls& c) { c.open = [](const char*, int, mode_t) { return errno = ENOSPC, -1; }; }},
    {"mode cannot be set",
     [](PosixCalls& c) { c.fchmod = [](int, mode_t) { return errno = EIO, -1; }; }},
    {"first write finds the disk full",
     [](PosixCalls& c) {
       c.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; };
     }},
    {"write stops half-way",
     [](PosixCalls& c) {
       c.write = [](int fd, const void* data, size_t size) -> ssize_t {
         static bool once = false;
         if ((once = !once)) return ::write(fd, data, size / 2);
         return errno = ENOSPC, -1;
       };
     }},
    {"write makes no progress",
     [](PosixCalls& c) { c.write = [](int, const void*, size_t) -> ssize_t { return 0; }; }},
    {"flush to the disk fails",
     [](PosixCalls& c) { c.fdatasync = [](int) { return errno = EIO, -1; }; }},
    {"close reports a lost write",
     [](PosixCalls& c) {
       c.close = [](int fd) {
         ::close(fd);
         return errno = EIO, -1;
       };
     }},
    {"rename fails",
     [](PosixCalls& c) {
       c.rename = [](const char*, const char*, bool) { return errno = EXDEV, -1; };
     }},
};

TEST_F(DataSafetyTest, AFailureAtAnyStepOfASaveLeavesTheFileAsItWas) {
  for (const FaultCase& fault : kFaults) {
    QFile::remove(path);
    TIniFile list(path);
    AppendField(list, Field("a"));
    const QByteArray before = FileBytes(path);
    const PosixCalls real = ReplacementCalls();
    fault.breakIt(ReplacementCalls());
    EXPECT_THROW(AppendField(list, Field("b")), EIniFileException) << fault.step;
    EXPECT_THROW(UpdateFieldAt(list, 1, "a", Field("c")), EIniFileException) << fault.step;
    EXPECT_THROW(DeleteFieldAt(list, 1, "a"), EIniFileException) << fault.step;
    ReplacementCalls() = real;
    EXPECT_EQ(FileBytes(path), before) << fault.step;
    EXPECT_EQ(FieldNames(list), QStringList{"a"}) << fault.step;
    EXPECT_EQ(Leftovers(), QStringList()) << fault.step;
  }
}

TEST_F(DataSafetyTest, ASaveOntoAFullDiskLeavesBothFilesAsTheyWere) {
  const QString disk = dir.filePath("disk");
  SmallFileSystem fs(disk);
  if (!fs.Mounted()) GTEST_SKIP() << fs.Why().toStdString();
  TIniFile list(disk + "/MV.pol");
  TIniFile settings(disk + "/MV.dat");
  for (int i = 0; i < 20; ++i) AppendField(list, Field("pole" + QString::number(i)));
  SaveSettings(settings, Settings{});
  const Settings saved = LoadSettings(settings);
  const QByteArray listBefore = FileBytes(list.FileName());
  const QByteArray settingsBefore = FileBytes(settings.FileName());
  ASSERT_TRUE(fs.Fill());

  Settings changed;
  changed.kontrola = 1000;
  EXPECT_THROW(AppendField(list, Field("new")), EIniFileException);
  EXPECT_THROW(DeleteFieldAt(list, 1, "pole0"), EIniFileException);
  EXPECT_THROW(SaveSettings(settings, changed), EIniFileException);
  EXPECT_EQ(FileBytes(list.FileName()), listBefore);
  EXPECT_EQ(FileBytes(settings.FileName()), settingsBefore);
  EXPECT_EQ(FieldCount(list), 20);
  EXPECT_EQ(LoadSettings(settings), saved);

  QFile::remove(disk + "/filler");
  AppendField(list, Field("new"));  // with room again, the same save goes through
  EXPECT_EQ(FieldCount(TIniFile(list.FileName())), 21);
}

TEST_F(DataSafetyTest, TheAutostartEntryOnAFullDiskStaysAsItWas) {
  SmallFileSystem fs(dir.filePath("xdg"));
  if (!fs.Mounted()) GTEST_SKIP() << fs.Why().toStdString();
  const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
  qputenv("XDG_CONFIG_DIRS", dir.filePath("xdg").toUtf8());
  TRegistry registry;
  ASSERT_TRUE(registry.OpenRunKey());
  registry.SetAutostartEntry("/opt/old/MV");
  const QString entry = dir.filePath("xdg/autostart/Mivok.desktop");
  const QByteArray before = FileBytes(entry);
  ASSERT_TRUE(fs.Fill());
  EXPECT_THROW(registry.SetAutostartEntry("/opt/new/MV"), ERegistryException);
  EXPECT_EQ(FileBytes(entry), before);
  qputenv("XDG_CONFIG_DIRS", savedDirs);
}

TEST_F(DataSafetyTest, ASaveKeepsTheOwnerGroupAndModeOfTheFile) {
  TIniFile list(path);
  AppendField(list, Field("a"));
  const bool root = ::geteuid() == 0;
  // Root saves a file of the user's (for the machine-wide autostart entry, say); a user keeps the
  // mode of a file of their own.
  if (root) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNogroup), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  const struct stat before = StatOf(path);

  AppendField(list, Field("b"));
  const struct stat after = StatOf(path);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

TEST_F(DataSafetyTest, WhereTheOwnerCannotBeSetASaveFailsUnlessItIsNotAllowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root saves a file that another user owns";
  const struct {
    const char* name;
    int error;
    bool saved;
  } cases[] = {
      {"owner not allowed (as for a user who is not root)", EPERM, true},
      {"the file system fails", EIO, false},
  };
  for (const auto& c : cases) {
    QFile::remove(path);
    TIniFile list(path);
    AppendField(list, Field("a"));
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNogroup), 0);
    const QByteArray before = FileBytes(path);
    const PosixCalls real = ReplacementCalls();
    static int error;
    error = c.error;
    ReplacementCalls().fchown = [](int, uid_t, gid_t) { return errno = error, -1; };
    if (c.saved) {
      EXPECT_NO_THROW(AppendField(list, Field("b"))) << c.name;
    } else {
      EXPECT_THROW(AppendField(list, Field("b")), EIniFileException) << c.name;
      EXPECT_EQ(FileBytes(path), before) << c.name;
    }
    ReplacementCalls() = real;
    EXPECT_EQ(Leftovers(), QStringList()) << c.name;
  }
}

// Root reads every file, so this runs for real as an unprivileged user: scripts/test.sh runs the
// store tests once more as nobody.
TEST_F(DataSafetyTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file; the run as nobody tests this";
  TIniFile list(path);
  AppendField(list, Field("a"));
  TIniFile settingsFile(dir.filePath("MV.dat"));
  SaveSettings(settingsFile, Settings{});
  const QByteArray listBefore = FileBytes(path);
  const QByteArray settingsBefore = FileBytes(settingsFile.FileName());
  for (const QString& file : {path, settingsFile.FileName()})
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));

  for (TIniFile* ini : {&list, &settingsFile}) {
    EXPECT_FALSE(ini->Readable()) << ini->FileName().toStdString();
  }
  EXPECT_EQ(FieldNames(list), QStringList());
  EXPECT_THROW(AppendField(list, Field("b")), EIniFileException);
  EXPECT_THROW(list.WriteString("pole", "pocet", "0"), EIniFileException);
  Settings changed;
  changed.cas = false;
  EXPECT_EQ(LoadSettings(settingsFile), Settings{});
  EXPECT_THROW(SaveSettings(settingsFile, changed), EIniFileException);

  // Readable again: what it held is all there, and is read anew rather than taken from memory.
  for (const QString& file : {path, settingsFile.FileName()})
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(FileBytes(path), listBefore);
  EXPECT_EQ(FileBytes(settingsFile.FileName()), settingsBefore);
  EXPECT_TRUE(list.Readable());
  EXPECT_EQ(FieldNames(list), QStringList{"a"});
}

TEST_F(DataSafetyTest, AFolderWhereTheFileShouldBeIsUnreadableAndStaysAsItIs) {
  ASSERT_TRUE(QDir().mkpath(path));
  TIniFile list(path);
  EXPECT_FALSE(list.Readable());
  EXPECT_EQ(FieldCount(list), 0);
  EXPECT_THROW(AppendField(list, Field("a")), EIniFileException);
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(DataSafetyTest, AFolderWhereNoNewFileCanBeMadeRefusesTheSave) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root makes files in any folder; the run as nobody tests this";
  TIniFile list(path);
  AppendField(list, Field("a"));
  const QByteArray before = FileBytes(path);
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_THROW(AppendField(list, Field("b")), EIniFileException);
  QFile::setPermissions(dir.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(FileBytes(path), before);
}

// Another copy of this program, or another program, changes the file between this one's reading
// it and its writing.
TEST_F(DataSafetyTest, AChangeMadeMeanwhileIsNeverUndone) {
  const struct {
    const char* name;
    std::function<void(TIniFile& mine)> act;  // what this copy does after the other's change
  } cases[] = {
      {"delete at a position that now holds another field",
       [](TIniFile& mine) { DeleteFieldAt(mine, 2, "b"); }},
      {"edit at a position that now holds another field",
       [](TIniFile& mine) { UpdateFieldAt(mine, 2, "b", Field("b2")); }},
      {"a new field under the name the other copy just gave one",
       [](TIniFile& mine) { AppendField(mine, Field("X")); }},
      {"a rename to the name the other copy just gave one",
       [](TIniFile& mine) { UpdateFieldAt(mine, 1, "a", Field("x")); }},
  };
  for (const auto& c : cases) {
    QFile::remove(path);
    TIniFile mine(path), other(path);
    for (const char* name : {"a", "b", "c"}) AppendField(mine, Field(name));
    EXPECT_EQ(FieldNames(mine), QStringList({"a", "b", "c"}));
    DeleteFieldAt(other, 2, "b");
    AppendField(other, Field("x"));
    const QByteArray theirs = FileBytes(path);
    EXPECT_THROW(c.act(mine), EFileChangedMeanwhile) << c.name;
    EXPECT_EQ(FileBytes(path), theirs) << c.name;
  }
}

TEST_F(DataSafetyTest, AChangeBetweenTheSnapshotAndTheRenameRefusesTheReplacement) {
  TIniFile mine(path), other(path);
  AppendField(mine, Field("a"));
  TIniFile::Batch batch(mine);
  mine.WriteInteger("a", "x", 100);
  AppendField(other, Field("b"));
  const QByteArray theirs = FileBytes(path);
  EXPECT_THROW(batch.Commit(), EFileChangedMeanwhile);
  EXPECT_EQ(FileBytes(path), theirs);
  EXPECT_EQ(FieldNames(mine), QStringList({"a", "b"}));
}

// On FAT or a network file system, a change within the same second and of the same size leaves
// the time stamp as it was.
TEST_F(DataSafetyTest, AChangeTheTimeStampCannotTellIsSeen) {
  TIniFile list(path);
  AppendField(list, Field("a"));
  EXPECT_EQ(FieldNames(list), QStringList{"a"});
  const struct stat written = StatOf(path);
  QByteArray bytes = FileBytes(path);
  bytes.replace("1=a", "1=z");
  bytes.replace("[a]", "[z]");
  PutFileKeepingTimeStamps(path, bytes);
  ASSERT_EQ(StatOf(path).st_size, written.st_size);

  EXPECT_EQ(FieldNames(list), QStringList{"z"});
  AppendField(list, Field("b"));
  EXPECT_EQ(FieldNames(TIniFile(path)), QStringList({"z", "b"}));
}

// What another program does while this one writes its new file.
std::function<void()> g_meanwhile;

// The same, between this copy's reading the file and its replacing it, whether the change was
// read within a batch or by a single write: the file is compared with what was read, piece by
// piece, so a change in any piece of a large file refuses the save, in every encoding the file may
// have.
TEST_F(DataSafetyTest, AChangeTheTimeStampCannotTellRefusesTheReplacement) {
  QByteArray body = "[pole]\r\npocet=1\r\n1=a\r\n[a]\r\n";
  for (int i = 0; body.size() < 200'000; ++i) body += "key" + QByteArray::number(i) + "=v\r\n";
  const struct {
    const char* name;
    QByteArray file;
  } files[] = {{"Windows-1250", body}, {"UTF-8 with its mark", "\xEF\xBB\xBF" + body}};
  const PosixCalls real = ReplacementCalls();
  ReplacementCalls().fdatasync = [](int fd) {
    if (g_meanwhile) std::exchange(g_meanwhile, {})();
    return ::fdatasync(fd);
  };
  for (const bool inBatch : {true, false}) {
    for (const auto& f : files) {
      for (const qsizetype at : {f.file.size() - 3, f.file.size() / 2, qsizetype(70'000)}) {
        const std::string where = std::string(f.name) + (inBatch ? " in a batch" : " alone") +
                                  " at " + std::to_string(at);
        PutFile(path, f.file);
        QByteArray theirs = f.file;
        theirs[at] = theirs[at] == 'v' ? 'w' : 'v';
        const struct stat read = StatOf(path);
        auto changeInPlace = [&] {  // the same file, the same size, the same time stamp
          PutFileKeepingTimeStamps(path, theirs);
          ASSERT_EQ(StatOf(path).st_ino, read.st_ino);
        };

        TIniFile list(path);
        if (inBatch) {
          TIniFile::Batch batch(list);
          list.WriteInteger("a", "x", 100);
          changeInPlace();
          EXPECT_THROW(batch.Commit(), EFileChangedMeanwhile) << where;
        } else {
          g_meanwhile = changeInPlace;
          EXPECT_THROW(list.WriteInteger("a", "x", 100), EFileChangedMeanwhile) << where;
          EXPECT_FALSE(g_meanwhile) << where;
        }
        EXPECT_EQ(FileBytes(path), theirs) << where;
      }
    }
  }
  ReplacementCalls() = real;
}

TEST_F(DataSafetyTest, ANewFieldTakesNoKeysFromALeftOverSectionOfItsName) {
  PutFile(path, CrLfLines1250({"[pole]", "pocet=1", "1=a", "[a]", "x=1", "[nový]", "program=old",
                               "stale=1", "[other]", "k=v"}));
  TIniFile list(path);
  AppendField(list, {QString::fromUtf8("Nový"), "/bin/new", 255, 1, 2, 3, 4});
  EXPECT_EQ(FileBytes(path),
            CrLfLines1250({"[pole]", "pocet=2", "1=a", "2=Nový", "[a]", "x=1", "[other]", "k=v",
                           "[Nový]", "program=/bin/new", "color=255", "x=1", "y=2", "s=3", "v=4"}));
}

// A new file older than a minute was left by a save that was killed; a younger one may be another
// copy's save in progress.
TEST_F(DataSafetyTest, TheFirstSaveRemovesNewFilesThatKilledSavesLeftBehind) {
  const QStringList ours = {"MV.pol.new-Ab12Cd", "MV.pol.new-zzzzzz"};
  const QStringList kept = {"MV.pol.new-Ab12C", "MV.pol.new-Ab12Cde", "MV.pol.new-Ab 2Cd",
                            "MV.dat.new-Ab12Cd", "MV.pol.old"};
  const QString inProgress = "MV.pol.new-Yo0ng1";
  const struct timespec twoMinutesAgo = {::time(nullptr) - 120, 0};
  const struct timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  for (const QString& name : ours + kept) {
    PutFile(dir.filePath(name), "left");
    ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(name)).constData(), times, 0);
  }
  PutFile(dir.filePath(inProgress), "being written");
  TIniFile list(path);
  AppendField(list, Field("a"));
  for (const QString& name : ours)
    EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
  for (const QString& name : kept + QStringList{inProgress})
    EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
}

// MV.pol may be a link to a file in another folder, which is where the fields are to be kept.
TEST_F(DataSafetyTest, ALinkedFileIsSavedWhereTheLinkPoints) {
  const struct {
    const char* name;
    bool targetExists;
  } cases[] = {{"link to a file", true}, {"link to a file not made yet", false}};
  for (const auto& c : cases) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("fields.pol");
    if (c.targetExists) PutFile(target, CrLfLines1250({"[pole]", "pocet=0"}));
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(target, path)) << c.name;
    TIniFile list(path);
    AppendField(list, Field("a"));
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << c.name;
    EXPECT_EQ(FieldNames(TIniFile(target)), QStringList{"a"}) << c.name;
    EXPECT_EQ(Leftovers(), QStringList()) << c.name;
  }
}

// A link that another user made, or that sits in their folder, leads where they chose: a save
// made as root (as the autostart entry needs) follows it only to a file of theirs, so it cannot
// replace a file of the machine's. A stand-in for /etc/passwd in a folder of root's shows that
// nothing reaches it and nothing is made beside it.
TEST_F(DataSafetyTest, ALinkAnotherUserControlsLeadsOnlyToAFileOfTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files of another user's";
  const QByteArray passwd = "root:x:0:0:root:/root:/bin/bash\n";
  const auto link = [](const QString& target, const QString& at, uid_t owner) {
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
    ASSERT_EQ(::lchown(QFile::encodeName(at).constData(), owner, kNogroup), 0);
  };
  const auto give = [](const QString& path) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNogroup), 0);
  };
  struct Case {
    const char* name;
    // Makes MV.pol in `home`, a folder of nobody's, or elsewhere; gives the path to save.
    std::function<QString(const QString& home, const QString& etc, const QString& top)> plant;
    bool saved;
  };
  const Case cases[] = {
      {"their link to a file of root's",
       [&](const QString& home, const QString& etc, const QString&) {
         link(etc + "/passwd", home + "/MV.pol", kNobody);
         return home + "/MV.pol";
       },
       false},
      {"a relative link of theirs through their link to a file of root's",
       [&](const QString& home, const QString& etc, const QString&) {
         link(etc + "/passwd", home + "/next", kNobody);
         link("next", home + "/MV.pol", kNobody);
         return home + "/MV.pol";
       },
       false},
      {"their link through their link to a folder of root's",
       [&](const QString& home, const QString& etc, const QString&) {
         link(etc, home + "/sub", kNobody);
         link(home + "/sub/passwd", home + "/MV.pol", kNobody);
         return home + "/MV.pol";
       },
       false},
      {"their link to a file not made yet in a folder of root's",
       [&](const QString& home, const QString& etc, const QString&) {
         link(etc + "/MV.pol", home + "/MV.pol", kNobody);
         return home + "/MV.pol";
       },
       false},
      {"their link in a folder of root's that everyone may write",
       [&](const QString&, const QString& etc, const QString& top) {
         const QString shared = top + "/shared";
         EXPECT_TRUE(QDir().mkdir(shared));
         EXPECT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
         link(etc + "/passwd", shared + "/MV.pol", kNobody);
         return shared + "/MV.pol";
       },
       false},
      {"root's link in their folder to a file of root's",
       [&](const QString& home, const QString& etc, const QString&) {
         link(etc + "/passwd", home + "/MV.pol", 0);
         return home + "/MV.pol";
       },
       false},
      {"their link to a file of their own",
       [&](const QString& home, const QString&, const QString&) {
         PutFile(home + "/fields.pol", "[pole]\r\npocet=0\r\n");
         give(home + "/fields.pol");
         link("fields.pol", home + "/MV.pol", kNobody);
         return home + "/MV.pol";
       },
       true},
      {"their link to a file not made yet in their folder",
       [&](const QString& home, const QString&, const QString&) {
         link(home + "/fields.pol", home + "/MV.pol", kNobody);
         return home + "/MV.pol";
       },
       true},
  };
  for (const Case& c : cases) {
    QTemporaryDir top;
    const QString home = top.filePath("home"), etc = top.filePath("etc");
    ASSERT_TRUE(QDir().mkdir(home) && QDir().mkdir(etc));
    give(home);
    PutFile(etc + "/passwd", passwd);
    const struct stat before = StatOf(etc + "/passwd");
    const QString path = c.plant(home, etc, top.path());
    TIniFile list(path);
    if (c.saved) {
      EXPECT_NO_THROW(AppendField(list, Field("a"))) << c.name;
      EXPECT_EQ(FieldNames(TIniFile(home + "/fields.pol")), QStringList{"a"}) << c.name;
    } else {
      EXPECT_THROW(AppendField(list, Field("a")), EIniFileException) << c.name;
    }
    EXPECT_EQ(FileBytes(etc + "/passwd"), passwd) << c.name;
    EXPECT_EQ(StatOf(etc + "/passwd").st_ino, before.st_ino) << c.name;
    EXPECT_EQ(QDir(etc).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"passwd"})
        << c.name << ": nothing is made beside it";
  }
}

// The index section's name is no field's name: the field's keys would go into the index, and
// erasing its section would erase the list.
TEST_F(DataSafetyTest, NoFieldTakesTheNameOfTheIndex) {
  TIniFile list(path);
  AppendField(list, Field("a"));
  const QByteArray before = FileBytes(path);
  for (const char* name : {"pole", "Pole", " POLE "}) {
    EXPECT_TRUE(IsNameTaken(list, name, std::nullopt)) << name;
    EXPECT_THROW(AppendField(list, Field(name)), EIniFileException) << name;
    EXPECT_THROW(UpdateFieldAt(list, 1, "a", Field(name)), EIniFileException) << name;
  }
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(DataSafetyTest, AFifoWhereTheFileShouldBeIsUnreadableAndNothingWaitsOnIt) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  TIniFile list(path);
  EXPECT_FALSE(list.Readable());
  EXPECT_THROW(AppendField(list, Field("a")), EIniFileException);
}

}  // namespace
