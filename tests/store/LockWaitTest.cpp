// A save that finds the file locked by another program waits for it, and says when that wait
// starts and ends, so that the windows can show the wait pointer for exactly that time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "store/FieldList.h"
#include "store/LockWait.h"
#include "store/TIniFile.h"
#include "tests/store/IniTestFiles.h"

namespace {

// What the other program does with its lock on MV.pol.
enum class Holder { None, LetsGoWhenTheWaitStarts, KeepsIt };

struct LockCase {
  const char* name;
  Holder holder;
  bool saved;
  std::vector<bool> told;
};

class LockWaitTest : public ::testing::TestWithParam<LockCase> {
 protected:
  ~LockWaitTest() override {
    SetLockWaitNotice(nullptr);
    if (m_holder >= 0) ::close(m_holder);
  }

  QTemporaryDir m_dir;
  int m_holder = -1;
};

TEST_P(LockWaitTest, TellsWhenTheSaveWaitsForTheOtherProgram) {
  const LockCase& c = GetParam();
  const QString path = m_dir.filePath("MV.pol");
  TIniFile list(path);
  AppendField(list, {"A", "/bin/a", 255, 1, 2, 3, 4});
  const QByteArray before = FileBytes(path);
  if (c.holder != Holder::None) {
    m_holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(m_holder, 0);
    ASSERT_EQ(::flock(m_holder, LOCK_EX | LOCK_NB), 0);
  }
  std::vector<bool> told;
  SetLockWaitNotice([&](bool waiting) {
    told.push_back(waiting);
    if (waiting && c.holder == Holder::LetsGoWhenTheWaitStarts) {
      ::close(m_holder);
      m_holder = -1;
    }
  });

  bool saved = true;
  try {
    AppendField(list, {"B", "/bin/b", 255, 1, 2, 3, 4});
  } catch (const EIniFileException&) {
    saved = false;
  }

  EXPECT_EQ(told, c.told);
  EXPECT_EQ(saved, c.saved);
  if (saved)
    EXPECT_EQ(FieldNames(list), (QStringList{"A", "B"}));
  else
    EXPECT_EQ(FileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockWaitTest,
    ::testing::Values(LockCase{"free_file_waits_for_nothing", Holder::None, true, {}},
                      LockCase{"lock_let_go_during_the_wait",
                               Holder::LetsGoWhenTheWaitStarts,
                               true,
                               {true, false}},
                      LockCase{"lock_kept_beyond_the_wait", Holder::KeepsIt, false, {true, false}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
