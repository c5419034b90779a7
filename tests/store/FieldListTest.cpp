/*
 * Checks the field-list functions against a real profile file in a temporary folder, comparing
 * both the values read back and, where the layout matters, the exact bytes on disk. Every test
 * starts from a fresh fixture whose handle points at a file that does not exist yet, so the first
 * write creates it. PutFile writes hand-made contents behind the handle, and the handle's next
 * read is expected to see them without being reopened. The index section "pole" holds the count
 * "pocet" and numbered entries. Each entry names the section that holds that field's program,
 * colour and geometry.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "tests/store/IniTestFiles.h"

namespace {

class FieldListTest : public ::testing::Test {
 protected:
  // Declared before path and list, so the folder exists when they are built from it; moving it
  // below them would hand them an empty path.
  QTemporaryDir dir;
  QString path = dir.filePath("MV.pol");
  TIniFile list{path};

  // Every added field gets the geometry 1, 2, 3, 4, so later checks can recognise a field's own
  // section by s being 3.
  void Add(const QString& name, int color = 255) {
    AppendField(list, {name, "C:\\" + name + ".exe", color, 1, 2, 3, 4});
  }
  QStringList Names() const { return FieldNames(list); }
};

// Two appends give the whole file: the index first, with the count and the names in order, then
// one section per field in append order. Each section's keys run program, color, x, y, s, v, with
// CR LF endings and the accented name in Windows-1250.
TEST_F(FieldListTest, TwoFieldsAddedOneAfterTheOtherMakeTheSampleFile) {
  AppendField(list, {QString::fromUtf8("Poznámky"), "C:\\WINDOWS\\NOTEPAD.EXE", 255, 0, 0, 800, 1});
  AppendField(list, {"Roh", "C:\\WINDOWS\\CALC.EXE", 0, 799, 599, 1, 1});
  EXPECT_EQ(FileBytes(path),
            CrLfLines1250({"[pole]", "pocet=2", "1=Poznámky", "2=Roh", "[Poznámky]",
                           "program=C:\\WINDOWS\\NOTEPAD.EXE", "color=255", "x=0", "y=0", "s=800",
                           "v=1", "[Roh]", "program=C:\\WINDOWS\\CALC.EXE", "color=0", "x=799",
                           "y=599", "s=1", "v=1"}));
}

TEST_F(FieldListTest, ReadsWhatWasWrittenAndDefaultsWhatIsMissing) {
  EXPECT_EQ(FieldCount(list), 0);
  // A colour above 0xFFFF and a negative x both have to come back as the same integers.
  AppendField(list, {"A", "prog arg", 0x00FF8040, -1, 2, 3, 4});
  const ActiveField f = ReadField(list, 1);
  EXPECT_EQ(f.name, "A");
  EXPECT_EQ(f.program, "prog arg");
  EXPECT_EQ(f.color, 0x00FF8040);
  EXPECT_EQ(std::vector<int>({f.x, f.y, f.s, f.v}), std::vector<int>({-1, 2, 3, 4}));

  // The count claims two rows but only entry 1 exists, and its section is missing, so every key of
  // that field falls back to empty or zero.
  PutFile(path, "[pole]\r\npocet=2\r\n1=Lost\r\n");
  const ActiveField lost = ReadField(list, 1);
  EXPECT_EQ(lost.program, "");
  EXPECT_EQ(std::vector<int>({lost.color, lost.x, lost.y, lost.s, lost.v}), std::vector<int>(5, 0));
  EXPECT_EQ(Names(), QStringList({"Lost", ""}));  // a missing entry still counts
}

TEST_F(FieldListTest, DeleteShiftsTheLaterNamesDown) {
  const struct {
    const char* name;
    QStringList before;
    int position;
    QStringList after;
  } cases[] = {
      {"middle of three", {"a", "b", "c"}, 2, {"a", "c"}},
      {"first of three", {"a", "b", "c"}, 1, {"b", "c"}},
      {"last of three", {"a", "b", "c"}, 3, {"a", "b"}},
      {"the only one", {"a"}, 1, {}},
  };
  for (const auto& c : cases) {
    QFile::remove(path);
    for (const QString& n : c.before) Add(n);
    // Positions are 1-based, and the name passed is the one the list shows at that position.
    DeleteFieldAt(list, c.position, c.before[c.position - 1]);
    EXPECT_EQ(Names(), c.after) << c.name;
    // The key of the old last position, for example "3" after deleting one of three, must be gone,
    // so the names really shifted down and did not just blank a row.
    EXPECT_EQ(list.ReadString("pole", QString::number(c.before.size()), "none"), "none") << c.name;
    // The deleted field's own section is erased along with its index entry.
    EXPECT_EQ(list.ReadString(c.before[c.position - 1], "program", "erased"), "erased") << c.name;
    // Each remaining name still reaches its own section, which Add filled with s=3, so index and
    // sections stayed in step after the shift.
    for (const QString& n : c.after) EXPECT_EQ(ReadField(list, Names().indexOf(n) + 1).s, 3);
  }
}

// The count is what the file can back: at most the index section's lines. A count that is no
// count at all (negative, no integer, missing) gives way to the entries from 1 on, so that a new
// field goes after them rather than over the first.
TEST_F(FieldListTest, TheCountIsBoundedByTheIndexAndANewFieldFollowsIt) {
  const struct {
    const char* name;
    QByteArray index;
    QStringList names;
  } cases[] = {
      {"count as listed", "pocet=2\r\n1=a\r\n2=b\r\n", {"a", "b"}},
      {"count a little above the names", "pocet=3\r\n1=a\r\n2=b\r\n", {"a", "b", ""}},
      {"entries skipping positions", "pocet=4\r\n2=b\r\n4=d\r\n", {"", "b", "", "d"}},
      {"count of two billion", "pocet=2147483647\r\n1=a\r\n2=b\r\n", {"a", "b", ""}},
      {"count at the integer's end", "pocet=0x7FFFFFFF\r\n1=a\r\n", {"a", ""}},
      {"negative count", "pocet=-5\r\n1=a\r\n2=b\r\n3=c\r\n", {"a", "b", "c"}},
      {"count of -1", "pocet=-1\r\n1=a\r\n", {"a"}},
      {"negative in hexadecimal", "pocet=0xFFFFFFFF\r\n1=a\r\n", {"a"}},
      {"count that is no number", "pocet=abc\r\n1=a\r\n2=b\r\n3=c\r\n", {"a", "b", "c"}},
      {"count too long for an integer",
       "pocet=99999999999\r\n1=a\r\n2=b\r\n3=c\r\n",
       {"a", "b", "c"}},
      {"count with text after the number", "pocet=2x\r\n1=a\r\n2=b\r\n3=c\r\n", {"a", "b", "c"}},
      {"empty count", "pocet=\r\n1=a\r\n", {"a"}},
      {"no count line", "1=a\r\n2=b\r\n", {"a", "b"}},
      {"no number: the entries up to the first gap",
       "pocet=x\r\n1=a\r\n2=b\r\n4=d\r\n",
       {"a", "b"}},
      {"no number and no entry 1", "pocet=x\r\n2=b\r\n", {}},
      {"no number and an entry without a value", "pocet=x\r\n1=a\r\n2\r\n3=c\r\n", {"a"}},
      {"most negative count, no entries", "pocet=-2147483648\r\n", {}},
  };
  // A second section follows the index so that rewriting the index is seen to leave other sections
  // alone.
  for (const auto& c : cases) {
    PutFile(path, "[pole]\r\n" + c.index + "[jina]\r\nk=v\r\n");
    // A fresh handle each time, so nothing read in an earlier case can colour the result.
    TIniFile fresh(path);
    EXPECT_EQ(FieldNames(fresh), c.names) << c.name;
    // The new field goes right after the listed rows. With "count a little above the names" the
    // list shows a, b and an empty row, so "new" becomes row 4 and the count becomes 4. With the
    // count 0x7FFFFFFF and two index lines, the list shows two rows and the count becomes 3.
    AppendField(fresh, {"new", "p", 1, 2, 3, 4, 5});
    EXPECT_EQ(FieldNames(TIniFile(path)), c.names + QStringList{"new"}) << c.name;
    EXPECT_EQ(TIniFile(path).ReadInteger("pole", "pocet", 0), c.names.size() + 1) << c.name;
    EXPECT_EQ(TIniFile(path).ReadString("jina", "k", ""), "v") << c.name;
  }
}

// Rows without an entry stay rows when a later field is deleted.
TEST_F(FieldListTest, ADeleteAfterEntriesThatSkipPositionsKeepsTheEmptyRows) {
  // The count is 3 with only entry 3, so rows 1 and 2 show as empty names.
  PutFile(path, "[pole]\r\npocet=3\r\n3=c\r\n");
  EXPECT_EQ(Names(), QStringList({"", "", "c"}));
  DeleteFieldAt(list, 3, "c");
  EXPECT_EQ(FieldNames(TIniFile(path)), QStringList({"", ""}));
}

// An edit writes an entry into the index; a count above what the index backs must not grow with
// it into a row the list did not show.
TEST_F(FieldListTest, AnEditKeepsTheCountTheListShowed) {
  // The index has only its count line, so the count of 5 is cut to one row. Writing entry 1 adds a
  // line to the index, but the list must still show exactly that one row.
  PutFile(path, "[pole]\r\npocet=5\r\n");
  EXPECT_EQ(Names(), QStringList{""});
  UpdateFieldAt(list, 1, "", {"a", "p", 1, 2, 3, 4, 5});
  EXPECT_EQ(FieldNames(TIniFile(path)), QStringList{"a"});
}

// A field added to a UTF-16 file cut at an odd byte is written in step, and what was there stays
// readable.
TEST_F(FieldListTest, AUtf16FileWithAnOddByteTakesAFieldThatReadsBack) {
  // The file gets a little-endian byte order mark followed by UTF-16 text, and then one lone byte
  // that leaves the length odd.
  QStringEncoder utf16(QStringConverter::Utf16LE);
  const QByteArray before = QByteArray("\xFF\xFE", 2) +
                            QByteArray(utf16.encode(u"[pole]\r\npocet=1\r\n1=a\r\n[a]\r\nx=1\r\n"));
  PutFile(path, before + "Z");
  AppendField(list, {QString::fromUtf8("Šipka"), "p", 1, 2, 3, 4, 5});
  TIniFile fresh(path);
  EXPECT_EQ(FieldNames(fresh), QStringList({"a", QString::fromUtf8("Šipka")}));
  EXPECT_EQ(ReadField(fresh, 1).x, 1);
  EXPECT_EQ(ReadField(fresh, 2).v, 5);
  // The lone byte is still the last byte of the file after the field was added.
  EXPECT_TRUE(FileBytes(path).endsWith("Z"));
}

// The names come from one walk over the index; they must be what a read of each position gives.
TEST_F(FieldListTest, TheListedNamesAreWhatEachPositionReads) {
  const struct {
    const char* why;
    std::initializer_list<const char*> index;
    QStringList names;
  } cases[] = {
      {"plain", {"pocet=2", "1=a", "2=b"}, {"a", "b"}},
      {"blanks around the key", {"pocet=2", " 1 =a", "2\t= b"}, {"a", "b"}},
      {"the first of two entries", {"pocet=1", "1=a", "1=b"}, {"a"}},
      {"an entry without a value hides a later one", {"pocet=1", "1", "1=b"}, {""}},
      {"keys that only look like positions",
       {"pocet=2", "01=x", "+1=y", "1.0=z", "2=b"},
       {"", "b"}},
      {"quoted", {"pocet=1", "1=\"a b\""}, {"a b"}},
      {"entries past the count", {"pocet=1", "1=a", "2=b"}, {"a"}},
  };
  for (const auto& c : cases) {
    // Each case's lines are joined with CR LF under the index header, with no other sections.
    std::vector<const char*> lines{"[pole]"};
    lines.insert(lines.end(), c.index.begin(), c.index.end());
    QByteArray bytes;
    for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
    PutFile(path, bytes);
    const QStringList names = Names();
    EXPECT_EQ(names, c.names) << c.why;
    // FieldNameAt reads one position at a time, and it must agree with the whole-list walk at
    // every row. That covers blanks trimmed from keys, the first of duplicate keys winning, a
    // key-only line hiding a later value, keys such as 01 or +1 not matching position 1, and
    // quotes being removed.
    for (int i = 1; i <= names.size(); ++i) EXPECT_EQ(FieldNameAt(list, i), names[i - 1]) << c.why;
  }
}

// The overlay keeps the rectangles between pointer moves; whoever changes the file, the next move
// sees the change.
TEST_F(FieldListTest, KeptRectanglesFollowEveryChangeOfTheFile) {
  // One FieldRectangles object is asked again after each change; Of must re-read the file whenever
  // the file changed, whatever made the change.
  FieldRectangles kept;
  Add("a");
  ASSERT_EQ(kept.Of(list).size(), 1u);

  Add("b");  // through the same handle
  EXPECT_EQ(kept.Of(list).size(), 2u);

  // A second handle on the same path makes this change, so list itself never wrote it.
  TIniFile other(path);  // another program's change
  UpdateFieldAt(other, 1, "a", {"c", "x", 0, 9, 9, 9, 9});
  ASSERT_EQ(kept.Of(list).size(), 2u);
  EXPECT_EQ(kept.Of(list)[0].name, "c");
  EXPECT_EQ(kept.Of(list)[0].x, 9);

  PutFile(path, "[pole]\r\npocet=1\r\n1=d\r\n[d]\r\nx=5\r\n");  // a hand edit
  ASSERT_EQ(kept.Of(list).size(), 1u);
  EXPECT_EQ(kept.Of(list)[0].name, "d");
  EXPECT_EQ(kept.Of(list)[0].x, 5);

  // With the file gone, the rectangles kept from before must not be served.
  QFile::remove(path);
  EXPECT_TRUE(kept.Of(list).empty());
}

// Without a count the list shows the entries, so the one it shows can be deleted.
TEST_F(FieldListTest, DeleteWithoutACountDeletesAListedEntry) {
  // With no count line, the list shows the two entries, a and b.
  PutFile(path, "[pole]\r\n1=a\r\n2=b\r\n[a]\r\nx=1\r\n[b]\r\nx=2\r\n");
  DeleteFieldAt(list, 1, "a");
  TIniFile fresh(path);
  EXPECT_EQ(FieldNames(fresh), QStringList{"b"});
  // The rewrite writes an explicit count matching the one row that is left.
  EXPECT_EQ(fresh.ReadInteger("pole", "pocet", -1), 1);
  EXPECT_EQ(ReadField(fresh, 1).x, 2);
  // The deleted field's section is gone, so x falls back to the default 0.
  EXPECT_EQ(fresh.ReadInteger("a", "x", 0), 0);
}

// Name clashes ignore case, including Czech letters, and ignore the blanks the file drops around
// names. The optional own position, 1-based, leaves out the field being edited, so renaming row 1
// from "abc" to "ABC" is allowed while giving row 2 that name is not.
TEST_F(FieldListTest, NamesAreTakenAsTheFileMatchesSections) {
  Add("abc");
  Add(QString::fromUtf8("Čára"));
  const struct {
    const char* name;
    const char* candidate;
    std::optional<int> own;
    bool taken;
  } cases[] = {
      {"same letters in other case", "ABC", std::nullopt, true},
      {"own name in other case", "ABC", 1, false},
      {"another field's name while editing", "abc", 2, true},
      {"Czech letter in other case", "čÁRA", std::nullopt, true},
      {"blanks the file drops", " abc\t", std::nullopt, true},
      {"a new name", "abcd", std::nullopt, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsNameTaken(list, QString::fromUtf8(c.candidate), c.own), c.taken) << c.name;
}

// Row 1 keeps its place under the new name, and the old section a is removed.
TEST_F(FieldListTest, UpdateKeepsThePositionAndLeavesNoStaleSection) {
  Add("a");
  Add("b");
  // A section of this name left by something else must not lend the field its keys.
  list.WriteString("new", "stale", "1");
  // The rename has to replace that section, not merge into it, or the stale key would show up as
  // part of the field.
  UpdateFieldAt(list, 1, "a", {"new", "p", 1, 5, 6, 7, 8});
  EXPECT_EQ(Names(), QStringList({"new", "b"}));
  EXPECT_EQ(list.ReadString("new", "stale", "gone"), "gone");
  EXPECT_EQ(list.ReadString("a", "program", "gone"), "gone");
  EXPECT_EQ(ReadField(list, 1).v, 8);

  // A change of case alone still rewrites the section header, so the old spelling disappears from
  // the bytes.
  UpdateFieldAt(list, 1, "new", {"NEW", "q", 2, 5, 6, 7, 8});  // only the case changes
  EXPECT_EQ(Names(), QStringList({"NEW", "b"}));
  EXPECT_EQ(ReadField(list, 1).program, "q");
  EXPECT_TRUE(FileBytes(path).contains("[NEW]\r\n"));
  EXPECT_FALSE(FileBytes(path).contains("[new]"));
  EXPECT_EQ(ReadField(list, 2).program, "C:\\b.exe");
}

// With the file made read-only, each of add, update and delete must throw EIniFileException before
// anything reaches the file.
TEST_F(FieldListTest, AFailedOperationLeavesTheFileByteForByte) {
  Add("a");
  Add("b");
  const QByteArray before = FileBytes(path);
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  EXPECT_THROW(Add("c"), EIniFileException);
  EXPECT_THROW(UpdateFieldAt(list, 1, "a", {"z", "p", 0, 0, 0, 1, 1}), EIniFileException);
  EXPECT_THROW(DeleteFieldAt(list, 1, "a"), EIniFileException);
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(Names(), QStringList({"a", "b"}));
}

TEST_F(FieldListTest, DeleteAllRemovesTheFile) {
  // With no file, DeleteAllFields reports false and the count stays 0.
  EXPECT_FALSE(DeleteAllFields(list));
  EXPECT_EQ(FieldCount(list), 0);
  Add("a");
  EXPECT_EQ(FieldCount(list), 1);
  // Once a field exists, DeleteAllFields returns true and removes the file itself, not just its
  // contents.
  EXPECT_TRUE(DeleteAllFields(list));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(FieldCount(list), 0);
}

// Deleting the first of 50 fields renumbers 49 entries, yet the file must be replaced exactly
// once, counted by FileReplacements.
TEST_F(FieldListTest, DeleteIsOneReplacementOfTheFile) {
  for (int i = 0; i < 50; ++i) Add("f" + QString::number(i));
  const auto before = list.FileReplacements();
  DeleteFieldAt(list, 1, "f0");
  EXPECT_EQ(list.FileReplacements() - before, 1u);
}

// The monitor program reads the file whenever it likes; it must never find a half-made change.
TEST_F(FieldListTest, AReaderNeverSeesAPartialChange) {
  // The seed field keeps row 1 filled while the writer deletes at row 2.
  Add("seed");
  std::atomic<bool> done{false};
  std::atomic<int> snapshots{0};
  QString broken;
  // A reader thread opens its own handle on the same path.
  std::unique_ptr<QThread> reader(QThread::create([&] {
    TIniFile view(path);
    while (!done) {
      // For as long as the snapshot exists, every read through view comes from one read of the
      // file.
      TIniFile::Snapshot snapshot(view);  // one read of the file
      const int n = FieldCount(view);
      for (int i = 1; i <= n && broken.isEmpty(); ++i) {
        const ActiveField f = ReadField(view, i);
        // Each field from Add has v=4, a name and a program, so a field that is only half written
        // shows up as an empty name or program, or as another v.
        if (f.name.isEmpty() || f.program.isEmpty() || f.v != 4)
          broken = QString("field %1 of %2 incomplete").arg(i).arg(n);
      }
      // The entry just after the count must not exist, or the index and the count were caught out
      // of step.
      if (view.ReadString("pole", QString::number(n + 1), "none") != "none")
        broken = "an entry past the count";
      ++snapshots;
    }
  }));
  reader->start();
  // The writer adds 150 fields and deletes row 2 every third round, and stops early once the
  // reader has reported breakage.
  for (int round = 0; round < 150 && broken.isEmpty(); ++round) {
    Add("f" + QString::number(round));
    if (round % 3 == 2) DeleteFieldAt(list, 2, FieldNameAt(list, 2));
  }
  done = true;
  reader->wait();
  EXPECT_EQ(broken, "");
  // At least one snapshot proves the reader really ran while the writes went on.
  EXPECT_GT(snapshots.load(), 0);
}

}  // namespace
