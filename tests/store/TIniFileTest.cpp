#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>

#include "store/TIniFile.h"
#include "store/Windows1250.h"
#include "tests/store/IniTestFiles.h"

QByteArray CrLfLines1250(std::initializer_list<const char*> utf8Lines) {
  QByteArray out;
  for (const char* line : utf8Lines)
    out += EncodeWindows1250(QString::fromUtf8(line)).value_or("?") + "\r\n";
  return out;
}

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path = dir.filePath("MV.dat");
};

struct IntegerCase {
  const char* name;
  const char* stored;  // nullptr: key missing
  int expected;        // with default 7
};

TEST_F(IniFileTest, ReadIntegerAcceptsOnlyWholeNumbers) {
  const IntegerCase cases[] = {
      {"hexadecimal", "0x1F", 31},
      {"hexadecimal with capital X", "0X1f", 31},
      {"negative decimal", "-5", -5},
      {"plus sign", "+5", 5},
      {"trailing letters", "12abc", 7},
      {"0x alone", "0x", 7},
      {"hex with a bad digit", "0x1G", 7},
      {"hex with a sign", "0x-1", 7},
      {"largest int", "2147483647", 2147483647},
      {"smallest int", "-2147483648", -2147483647 - 1},
      {"above int", "2147483648", 7},
      {"2^32", "4294967296", 7},
      {"all 32 bits in hex", "0xFFFFFFFF", -1},
      {"more than 32 bits in hex", "0x100000000", 7},
      {"empty", "", 7},
      {"blank inside", "1 2", 7},
      {"quoted", "'12'", 12},
      {"missing key", nullptr, 7},
  };
  QByteArray file = "[s]\r\n";
  for (int i = 0; i < int(std::size(cases)); ++i)
    if (cases[i].stored) file += "k" + QByteArray::number(i) + "=" + cases[i].stored + "\r\n";
  PutFile(path, file);
  TIniFile ini(path);
  for (int i = 0; i < int(std::size(cases)); ++i)
    EXPECT_EQ(ini.ReadInteger("s", "k" + QString::number(i), 7), cases[i].expected)
        << cases[i].name;
}

TEST_F(IniFileTest, ReadBoolIsAnyNonZeroInteger) {
  PutFile(path, "[s]\r\ntwo=2\r\nzero=0\r\nword=yes\r\n");
  TIniFile ini(path);
  EXPECT_TRUE(ini.ReadBool("s", "two", false));
  EXPECT_FALSE(ini.ReadBool("s", "zero", true));
  EXPECT_TRUE(ini.ReadBool("s", "word", true));
  EXPECT_FALSE(ini.ReadBool("s", "word", false));
  EXPECT_TRUE(ini.ReadBool("s", "missing", true));
}

struct ParseCase {
  const char* name;
  QByteArray file;
  const char* section;
  const char* key;
  const char* expected;  // read with default "?"
};

TEST_F(IniFileTest, ReadsFilesAsTheProfileServicesDo) {
  const ParseCase cases[] = {
      {"lines ended by CR alone", "[a]\rk=1\r", "a", "k", "1"},
      {"lines ended by LF alone", "[a]\nk=1\n", "a", "k", "1"},
      {"last line without end", "[a]\r\nk=1", "a", "k", "1"},
      {"blanks around everything", " \t[ a ]\x1A\r\n\v k \t=  v w \f\r\n", "a", "k", "v w"},
      {"text after the last ] is ignored", "[a] x ] tail\r\nk=1\r\n", "a] x", "k", "1"},
      {"a [ line without ] is a key", "[a]\r\n[k=1\r\n", "a", "[k", "1"},
      {"the first = splits", "[a]\r\nk=1=2\r\n", "a", "k", "1=2"},
      {"double quotes removed", "[a]\r\nk=\" q \"\r\n", "a", "k", " q "},
      {"single quotes removed", "[a]\r\nk='q'\r\n", "a", "k", "q"},
      {"unmatched quotes kept", "[a]\r\nk=\"q'\r\n", "a", "k", "\"q'"},
      {"a lone quote kept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"comment only at line start", "[a]\r\n;k=1\r\nk=2;x\r\n", "a", "k", "2;x"},
      {"a line without = has no value", "[a]\r\nk\r\n", "a", "k", "?"},
      {"keys before the first header are in no named section", "k=1\r\n[a]\r\n", "a", "k", "?"},
      {"first of two sections wins", "[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n", "a", "j", "?"},
      {"first of two keys wins", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
      {"case-blind section and key", "[Abc]\r\nKey=1\r\n", "aBC", "kEY", "1"},
      {"Czech letters fold too", "[\xC8\xE1ra]\r\nk=1\r\n", "\xC4\x8D\xC3\xA1ra", "k", "1"},
      {"empty value", "[a]\r\nk=\r\n", "a", "k", ""},
      {"missing section", "[a]\r\nk=1\r\n", "b", "k", "?"},
  };
  for (const ParseCase& c : cases) {
    PutFile(path, c.file);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "?"),
              QString::fromUtf8(c.expected))
        << c.name;
  }
}

TEST_F(IniFileTest, LongValuesComeBackCut) {
  TIniFile ini(path);
  ini.WriteString("a", "k", QString(3000, 'x'));
  EXPECT_EQ(ini.ReadString("a", "k", ""), QString(2047, 'x'));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsNotCreatedByReads) {
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("a", "k", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("a", "k", 3), 3);
  ini.EraseSection("a");
  ini.DeleteKey("a", "k");
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, NewKeysAndSectionsAreLaidOutInCrLfLines) {
  TIniFile ini(path);
  ini.WriteString("a", "k", "  v");
  ini.WriteInteger("a", "n", -12);
  ini.WriteBool("b", "t", true);
  ini.WriteString("a", "K", "w");  // the existing key, spelled otherwise
  EXPECT_EQ(FileBytes(path), "[a]\r\nk=w\r\nn=-12\r\n[b]\r\nt=1\r\n");
}

TEST_F(IniFileTest, LinesItDoesNotChangeAreWrittenBackUnchanged) {
  const QByteArray before =
      "; comment\n"
      "loose line\n"
      "[ First ] trailing\r"
      "  key = old\t\r\n"
      "garbage line \x81\x98\n"
      "\n"
      "[other]\r\n"
      "x=\"quoted\"\r\n";
  PutFile(path, before);
  TIniFile ini(path);
  ini.WriteString("first", "KEY", "new");
  ini.WriteString("first", "added", "1");
  EXPECT_EQ(FileBytes(path),
            "; comment\r\n"
            "loose line\r\n"
            "[ First ] trailing\r\n"
            "key=new\r\n"
            "garbage line \x81\x98\r\n"
            "added=1\r\n"
            "\r\n"
            "[other]\r\n"
            "x=\"quoted\"\r\n");
}

// After a write, the handle's copy is that of the file just written, without reading it anew:
// its next reads find the file as the copy holds it, and parse nothing.
TEST_F(IniFileTest, AfterAWriteTheCopyIsTheFileWritten) {
  const QByteArray crLf = "[a]\r\nk=some value\r\nj=1\r\n[b]\r\nx=2\r\n[c]\r\ny=3\r\n";
  const struct {
    const char* name;
    QByteArray file;
    std::function<void(TIniFile&)> change;
  } cases[] = {
      {"a line near the start shrinks", crLf, [](TIniFile& i) { i.WriteString("a", "k", "v"); }},
      {"a line near the start grows", crLf,
       [](TIniFile& i) { i.WriteString("a", "k", "a value longer than the one before"); }},
      {"a key added to the first section", crLf,
       [](TIniFile& i) { i.WriteString("a", "new", "1"); }},
      {"a section erased in the middle", crLf, [](TIniFile& i) { i.EraseSection("b"); }},
      {"a line deleted, a later one grown, one added at the end", crLf,
       [](TIniFile& i) {
         TIniFile::Batch batch(i);
         i.DeleteKey("a", "k");
         i.WriteString("b", "x", "longer than before");
         i.WriteString("d", "z", "4");
         batch.Commit();
       }},
      {"lines ended by LF alone", "[a]\nk=1\nj=2\n[b]\nx=3\n",
       [](TIniFile& i) { i.WriteString("b", "x", "4"); }},
      {"lines ended by CR alone", "[a]\rk=1\r\r[b]\rx=3",
       [](TIniFile& i) { i.WriteString("a", "k", "22"); }},
      {"a value far longer than the file", crLf,
       [](TIniFile& i) { i.WriteString("b", "x", QString(1500, u'\u0161')); }},
  };
  for (const auto& c : cases) {
    PutFile(path, c.file);
    TIniFile ini(path);
    c.change(ini);
    const std::uint64_t parses = ini.FileParses();
    TIniFile fresh(path);
    for (const char* section : {"a", "b", "c", "d"})
      for (const char* key : {"k", "j", "new", "x", "y", "z"})
        EXPECT_EQ(ini.ReadString(section, key, "?"), fresh.ReadString(section, key, "?"))
            << c.name << ": " << section << "/" << key;
    EXPECT_EQ(ini.FileParses(), parses) << c.name;
  }
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  PutFile(path, "[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n[c]\r\n");
  TIniFile ini(path);
  ini.EraseSection("B");
  ini.DeleteKey("a", "K");
  ini.DeleteKey("a", "missing");
  ini.EraseSection("missing");
  EXPECT_EQ(FileBytes(path), "[a]\r\nj=2\r\n[c]\r\n");
}

// Sections of one name share their place in the index: after an erase, and after the index has
// grown by new sections, a read still finds the first of them left in the file.
TEST_F(IniFileTest, TheFirstOfSectionsOfOneNameStaysTheOneRead) {
  PutFile(path, "[a]\r\nk=1\r\n[b]\r\nk=b\r\n[A]\r\nk=2\r\n[ a ]\r\nk=3\r\n");
  TIniFile ini(path);
  TIniFile::Batch batch(ini);
  EXPECT_EQ(ini.ReadString("a", "k", "?"), "1");
  ini.EraseSection("a");
  EXPECT_EQ(ini.ReadString("a", "k", "?"), "2");
  for (int i = 0; i < 40; ++i) ini.WriteInteger(QString("new %1").arg(i), "k", i);
  EXPECT_EQ(ini.ReadString("a", "k", "?"), "2");
  ini.EraseSection("A");
  EXPECT_EQ(ini.ReadString("a", "k", "?"), "3");
  EXPECT_EQ(ini.ReadString("b", "k", "?"), "b");
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(ini.ReadInteger(QString("NEW %1").arg(i), "k", -1), i) << i;
  ini.EraseSection("a");
  EXPECT_EQ(ini.ReadString("a", "k", "?"), "?");
  batch.Commit();
}

TEST_F(IniFileTest, TextIsStoredInWindows1250) {
  TIniFile ini(path);
  ini.WriteString(QString::fromUtf8("Čára"), "program", QString::fromUtf8("C:\\Příliš žluťoučký"));
  EXPECT_EQ(FileBytes(path), CrLfLines1250({"[Čára]", "program=C:\\Příliš žluťoučký"}));
  TIniFile fresh(path);
  EXPECT_EQ(fresh.ReadString(QString::fromUtf8("čÁRA"), "program", ""),
            QString::fromUtf8("C:\\Příliš žluťoučký"));
}

// The encodings a file keeps when it starts with their byte-order mark.
struct MarkedEncoding {
  const char* name;
  QStringConverter::Encoding encoding;
  QByteArray bom;
};
const MarkedEncoding kMarkedEncodings[] = {
    {"UTF-8", QStringConverter::Utf8, "\xEF\xBB\xBF"},
    {"UTF-16 LE", QStringConverter::Utf16LE, QByteArray("\xFF\xFE", 2)},
    {"UTF-16 BE", QStringConverter::Utf16BE, QByteArray("\xFE\xFF", 2)},
};

TEST_F(IniFileTest, FilesWithAByteOrderMarkKeepTheirEncoding) {
  for (const auto& c : kMarkedEncodings) {
    QStringEncoder enc(c.encoding);
    PutFile(path, c.bom + enc.encode(u"[a]\r\nk=☺\r\n"));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("a", "k", ""), QString::fromUtf8("☺")) << c.name;
    ini.WriteString("a", "j", QString::fromUtf8("ü☺"));  // not in Windows-1250, fine here
    EXPECT_EQ(FileBytes(path), c.bom + enc.encode(QString::fromUtf8("[a]\r\nk=☺\r\nj=ü☺\r\n")))
        << c.name;
  }
}

// Lines of a UTF-8 or UTF-16 file that a write does not touch go back as they were read, blank
// lines and the lines after them included.
TEST_F(IniFileTest, UntouchedLinesOfAUnicodeFileStayByteForByte) {
  const QString text = QString::fromUtf8("[pole]\r\n1=Poznámky\r\n\r\n\r\n[Poznámky]\r\nx=1\r\n");
  for (const auto& c : kMarkedEncodings) {
    QStringEncoder enc(c.encoding);
    const QByteArray before = c.bom + QByteArray(enc.encode(text));
    PutFile(path, before);
    TIniFile ini(path);
    ini.WriteString("nastaveni", "k", "v");
    EXPECT_EQ(FileBytes(path), before + QByteArray(enc.encode(u"[nastaveni]\r\nk=v\r\n")))
        << c.name;
  }
}

// Qt folds a lone surrogate differently as the letters beside it change case; the file matches
// such names alike whatever the case.
TEST_F(IniFileTest, ANameWithALoneSurrogateMatchesInEveryCase) {
  QStringEncoder utf16(QStringConverter::Utf16LE);
  const QString lower = QStringLiteral("p") + QChar(0xDE6F);
  const QString upper = QStringLiteral("P") + QChar(0xDE6F);
  PutFile(path, QByteArray("\xFF\xFE", 2) +
                    QByteArray(utf16.encode(QStringLiteral("[") + lower + QStringLiteral("]\r\n") +
                                            upper + QStringLiteral("=1\r\n"))));
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString(upper, lower, ""), "1");
  EXPECT_EQ(ini.ReadString(lower, upper, ""), "1");
}

TEST_F(IniFileTest, RefusesTextThatWouldBreakOrChangeTheFile) {
  const struct {
    const char* name;
    QString section, key, value;
  } cases[] = {
      {"CR in a value", "a", "k", "x\ry"},
      {"LF in a value", "a", "k", "x\ny"},
      {"NUL in a value", "a", "k", QString("x") + QChar(0)},
      {"LF in a section", "a\nb", "k", "v"},
      {"CR in a key", "a", "k\r", "v"},
      {"= in a key", "a", "k=j", "v"},
      {"key starting with [", "a", " [k", "v"},
      {"key starting with ;", "a", ";k", "v"},
      {"value outside Windows-1250", "a", "k", QString::fromUtf8("smile ☺")},
      {"section outside Windows-1250", QString::fromUtf8("日本"), "k", "v"},
  };
  PutFile(path, "[a]\r\nk=old\r\n");
  TIniFile ini(path);
  for (const auto& c : cases) {
    try {
      ini.WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << c.name << ": written";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(QString::fromStdString(e.what()), "Unable to write to " + path) << c.name;
    }
    EXPECT_EQ(FileBytes(path), "[a]\r\nk=old\r\n") << c.name;
  }
  ini.WriteString("a]b", "k", "v");  // the header runs to the last ]
  EXPECT_EQ(ini.ReadString("A]B", "k", ""), "v");
}

TEST_F(IniFileTest, WriteFailuresRaiseTheWriteErrorAndChangeNothing) {
  QDir(dir.path()).mkdir("folder");
  const QString readOnly = dir.filePath("readonly.pol");
  PutFile(readOnly, "[a]\r\nk=1\r\n");
  QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  const QString targets[] = {dir.filePath("missing/MV.pol"), dir.filePath("folder"), readOnly};
  for (const QString& target : targets) {
    TIniFile ini(target);
    for (auto write : {+[](TIniFile& i) { i.WriteString("a", "k", "2"); },
                       +[](TIniFile& i) { i.WriteInteger("a", "k", 2); },
                       +[](TIniFile& i) { i.WriteBool("a", "k", false); }}) {
      try {
        write(ini);
        ADD_FAILURE() << target.toStdString() << ": no error";
      } catch (const EIniFileException& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "Unable to write to " + target);
      }
    }
    ini.DeleteKey("a", "k");  // reports nothing
  }
  EXPECT_THROW(TIniFile(readOnly).EraseSection("a"), EIniFileException);
  EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
  EXPECT_EQ(FileBytes(readOnly), "[a]\r\nk=1\r\n");
  EXPECT_EQ(TIniFile(readOnly).ReadInteger("a", "k", 0), 1);
}

TEST_F(IniFileTest, ReplacingTheFileKeepsItsPermissions) {
  PutFile(path, "[a]\r\n");
  const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  QFile::setPermissions(path, perms);
  TIniFile ini(path);
  ini.WriteString("a", "k", "v");
  constexpr int kOwnerGroupOther = 0x7077;
  EXPECT_EQ(QFile::permissions(path) & kOwnerGroupOther, perms & kOwnerGroupOther);
}

TEST_F(IniFileTest, BatchWritesOnceWhenCommitted) {
  TIniFile ini(path);
  {
    TIniFile::Batch batch(ini);
    ini.WriteInteger("a", "n", 1);
    ini.WriteInteger("a", "n", ini.ReadInteger("a", "n", 0) + 1);
    EXPECT_FALSE(QFile::exists(path));
    batch.Commit();
  }
  EXPECT_EQ(FileBytes(path), "[a]\r\nn=2\r\n");
  EXPECT_EQ(ini.FileReplacements(), 1u);
}

TEST_F(IniFileTest, BatchLeftWithoutCommitChangesNothing) {
  PutFile(path, "[a]\r\nn=1\r\n");
  TIniFile ini(path);
  try {
    TIniFile::Batch batch(ini);
    ini.WriteInteger("a", "n", 5);
    ini.WriteString("a", "bad=key", "x");
    batch.Commit();
  } catch (const EIniFileException&) {
  }
  EXPECT_EQ(FileBytes(path), "[a]\r\nn=1\r\n");
  EXPECT_EQ(ini.ReadInteger("a", "n", 0), 1);
}

// A read helper inside a save may leave early, by return or by exception; the save must still
// write everything and report nothing.
TEST_F(IniFileTest, ReadsLeftEarlyInsideABatchLeaveItsSaveWhole) {
  TIniFile ini(path);
  const TIniFile& reader = ini;
  auto returnsEarly = [&] {
    TIniFile::Snapshot snapshot(reader);
    if (reader.ReadString("a", "n", "") == "1") return true;
    return reader.ReadString("a", "m", "") == "1";
  };
  auto throwsOut = [&] {
    try {
      TIniFile::Snapshot snapshot(reader);
      if (reader.ReadInteger("a", "n", 0) == 1) throw std::runtime_error("found");
    } catch (const std::runtime_error&) {
    }
  };
  TIniFile::Batch batch(ini);
  ini.WriteInteger("a", "n", 1);
  EXPECT_TRUE(returnsEarly());
  throwsOut();
  ini.WriteInteger("a", "m", 2);
  EXPECT_NO_THROW(batch.Commit());
  EXPECT_EQ(FileBytes(path), "[a]\r\nn=1\r\nm=2\r\n");
}

TEST_F(IniFileTest, FailedCommitRaisesAndLeavesTheFileAsItWas) {
  PutFile(path, "[a]\r\nn=1\r\n");
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  TIniFile ini(path);
  TIniFile::Batch batch(ini);
  ini.WriteInteger("a", "n", 5);
  EXPECT_THROW(batch.Commit(), EIniFileException);
  EXPECT_EQ(FileBytes(path), "[a]\r\nn=1\r\n");
  EXPECT_EQ(ini.ReadInteger("a", "n", 0), 1);
}

TEST_F(IniFileTest, SeesChangesMadeByOthers) {
  PutFile(path, "[a]\r\nk=1\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("a", "k", ""), "1");
  PutFile(path, "[a]\r\nk=2\r\n");  // same size, in place, likely within the same time stamp
  EXPECT_EQ(ini.ReadString("a", "k", ""), "2");
  TIniFile other(path);
  other.WriteString("a", "k", "3");
  EXPECT_EQ(ini.ReadString("a", "k", ""), "3");
  QFile::remove(path);
  ini.UpdateFile();
  EXPECT_EQ(ini.ReadString("a", "k", "gone"), "gone");
}

// The file matches names folded by a table where it can; every character must fold exactly as
// Qt's full folding does, alone and within a name, in a form that HasProfileNameKey agrees with.
TEST(ProfileNameKeyTest, FoldsEveryCharacterAsQtDoes) {
  int differences = 0;
  for (char32_t c = 0; c <= 0x10FFFF && differences < 5; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // not a character on its own
    const QString alone = QString::fromUcs4(&c, 1);
    const QString inName = QStringLiteral("Ab") + alone + QStringLiteral("cD");
    const QString expected = inName.toCaseFolded();
    if (ProfileNameKey(inName) != expected || !HasProfileNameKey(inName, expected)) {
      ADD_FAILURE() << "U+" << std::hex << unsigned(c);
      ++differences;
    }
  }
}

}  // namespace
