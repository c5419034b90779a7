// Whatever MV.pol and MV.dat hold (written by an older version, edited by hand, cut short or made
// to hurt), the program opens with its windows, shows what it can, takes a new field that reads
// back, and keeps what it does not understand.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/StartUp.h"
#include "app/Unit1.h"
#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "tests/support/AutostartFolders.h"
#include "tests/support/ScriptedDialogs.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/vcl/Application.h"

namespace {

using Kind = ScriptedDialogs::Kind;

const QByteArray kUnknownSection = "[neznama]\r\nklic=hodnota\r\n";

QByteArray Lines(std::initializer_list<const char*> lines) {
  QByteArray out;
  for (const char* line : lines) out += QByteArray(line) + "\r\n";
  return out;
}

QByteArray RandomBytes(qsizetype size) {
  QRandomGenerator random(20261217);  // the same bytes every run
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& b : bytes) b = char(random.bounded(256));
  return bytes;
}

QByteArray Utf16WithOddByte() {
  QStringEncoder utf16(QStringConverter::Utf16LE);
  return QByteArray("\xFF\xFE", 2) +
         QByteArray(utf16.encode(QString::fromUtf8("[pole]\r\npocet=1\r\n1=Šipka\r\n[Šipka]\r\n"
                                                   "program=/bin/true\r\nx=1\r\n[neznama]\r\n"
                                                   "klic=hodnota\r\n"))) +
         "\x41";
}

// 50 MB: a few fields and a great deal the program does not use.
QByteArray FiftyMegabytes() {
  QByteArray out =
      Lines({"[pole]", "pocet=2", "1=a", "2=b", "[a]", "x=1", "[b]", "x=2", "[velka]"});
  const QByteArray line = "klic=" + QByteArray(90, 'v') + "\r\n";
  out.reserve(50 * 1024 * 1024 + 1024);
  while (out.size() < 50 * 1024 * 1024) out += line;
  return out;
}

struct HostileCase {
  const char* name;
  std::function<QByteArray()> bytes;  // for both files; the unknown section follows unless held
  bool holdsUnknownSection = false;
};

const HostileCase kCases[] = {
    {"random_bytes", [] { return RandomBytes(64 * 1024) + "\r\n"; }},
    {"fifty_megabytes", FiftyMegabytes},
    {"line_of_ten_million_characters",
     [] {
       return Lines({"[pole]", "pocet=1"}) + "1=" + QByteArray(10'000'000, 'x') + "\r\n" +
              "kontrola=" + QByteArray(10'000'000, '9') + "\r\n";
     }},
    {"nul_bytes",
     [] {
       return QByteArray("[pole]\r\npocet=2\r\n1=a\0b\r\n2=c\r\n[a\0b]\r\nx=\0\r\n", 40) +
              QByteArray("[nastaveni]\r\nkontrola=\0\r\n", 25);
     }},
    {"index_entries_missing",
     [] {
       return Lines({"[pole]", "pocet=4", "2=b", "4=d"});
     }},
    {"index_entries_and_sections_twice",
     [] {
       return Lines({"[pole]", "pocet=2", "1=a", "1=b", "2=c", "[pole]", "pocet=9", "[a]", "[a]"});
     }},
    {"header_without_closing_bracket",
     [] {
       return Lines({"[pole", "pocet=1", "1=a", "[a", "x=1", "[nastaveni", "kontrola=5"});
     }},
    {"values_at_the_32_bit_limits",
     [] {
       return Lines({"[pole]", "pocet=1", "1=a", "[a]", "x=-2147483648", "y=2147483647",
                     "s=2147483647", "v=-2147483648", "color=4294967295", "[nastaveni]",
                     "kontrola=2147483647", "pocas=-2147483648", "spustit=4294967295", "stop=-1",
                     "start=65536", "zavrit=2147483647"});
     }},
    {"count_of_two_billion",
     [] {
       return Lines({"[pole]", "pocet=2147483647", "1=a", "2=b"});
     }},
    {"negative_count",
     [] {
       return Lines({"[pole]", "pocet=-5", "1=a"});
     }},
    {"utf16_with_an_odd_byte", Utf16WithOddByte, true},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {
 protected:
  QString Path(const char* name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  // The general settings dialog opens the autostart folder; keep it in the test's.
  AutostartFolders m_folders{m_dir.path()};
  ScriptedDialogs m_dialogs;
  ProgramState m_state;  // outlives the windows
  std::unique_ptr<TApplication> m_app;
};

TEST_P(HostileFile, OpensInEveryWindowTakesANewFieldAndKeepsWhatItDoesNotKnow) {
  const HostileCase& c = GetParam();
  const QByteArray bytes = c.bytes() + (c.holdsUnknownSection ? QByteArray() : kUnknownSection);
  for (const char* file : {"MV.pol", "MV.dat"}) {
    QFile out(Path(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }
  const QString program = Path("program");
  QFile(program).open(QIODevice::WriteOnly);

  m_app = std::make_unique<TApplication>(Path("MVsetup"), QStringList());
  CreateForms(*m_app, m_state);
  m_app->ShowMainForm();
  auto& main = static_cast<TForm1&>(*m_state.Form1);
  ASSERT_TRUE(main.isVisible());
  const int rowsBefore = main.ListBox1->count();

  main.Button6->click();  // the preview
  EXPECT_TRUE(m_state.Form3->isVisible());
  QTest::keyClick(&*m_state.Form3, Qt::Key_Escape);
  main.Button4->click();  // the general settings
  EXPECT_TRUE(m_state.Form4->isVisible());
  m_state.Form4->Button1->click();

  main.Button1->click();  // a new field
  TForm2& editor = *m_state.Form2;
  editor.Edit1->setText(program);
  editor.Edit2->setText(QString::fromUtf8("Nové pole"));
  editor.SpinEdit1->SetValue(7);
  editor.Button3->click();

  EXPECT_EQ(m_dialogs.asked().size(), 0u) << m_dialogs.asked().front().text.toStdString();
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(main.ListBox1->count(), rowsBefore + 1);
  EXPECT_EQ(main.ListBox1->item(rowsBefore)->text(), QString::fromUtf8("Nové pole"));
  TIniFile fresh(Path("MV.pol"));
  const ActiveField added = ReadField(fresh, FieldCount(fresh));
  EXPECT_EQ(added.name, QString::fromUtf8("Nové pole"));
  EXPECT_EQ(added.program, program);
  EXPECT_EQ(added.x, 7);
  EXPECT_EQ(fresh.ReadString("neznama", "klic", ""), "hodnota");
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Root runs the program (as the machine's autostart entry needs) from a folder of another user's,
// who linked MV.pol and MV.dat to a file of root's (a stand-in for /etc/passwd): each save says it
// cannot write the file, and the file it leads to stays as it was, with nothing made beside it.
TEST(PlantedLink, EverySaveThroughItFailsWithTheWriteMessage) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files of another user's";
  constexpr uid_t kNobody = 65534;
  QTemporaryDir dir;
  const QString home = dir.filePath("home"), etc = dir.filePath("etc");
  ASSERT_TRUE(QDir().mkdir(home) && QDir().mkdir(etc));
  ASSERT_EQ(::chown(QFile::encodeName(home).constData(), kNobody, kNobody), 0);
  const QByteArray passwd = "root:x:0:0:root:/root:/bin/bash\n";
  QFile stand(etc + "/passwd");
  ASSERT_TRUE(stand.open(QIODevice::WriteOnly));
  ASSERT_EQ(stand.write(passwd), passwd.size());
  stand.close();
  for (const char* file : {"/MV.pol", "/MV.dat"}) {
    ASSERT_TRUE(QFile::link(etc + "/passwd", home + file));
    ASSERT_EQ(::lchown(QFile::encodeName(home + file).constData(), kNobody, kNobody), 0);
  }
  const QString program = dir.filePath("program");
  QFile(program).open(QIODevice::WriteOnly);

  ScriptedDialogs dialogs;
  AutostartFolders folders(dir.path());
  ProgramState state;
  TApplication app(home + "/MVsetup", QStringList());
  CreateForms(app, state);
  app.ShowMainForm();
  auto& main = static_cast<TForm1&>(*state.Form1);
  main.Button1->click();  // a new field
  state.Form2->Edit1->setText(program);
  state.Form2->Edit2->setText("a");
  state.Form2->Button3->click();
  main.Button4->click();  // the general settings
  state.Form4->Button2->click();

  const std::vector<QString> texts = dialogs.Texts(Kind::Message);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[0].startsWith("Nelze zapisovat do souboru " + home + "/MV.pol"))
      << texts[0].toStdString();
  EXPECT_EQ(texts[1], QString::fromUtf8("Nelze zapisovat do souboru ") + home +
                          QString::fromUtf8("/MV.dat, nastavení nebylo uloženo."));
  QFile after(etc + "/passwd");
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), passwd);
  EXPECT_EQ(QDir(etc).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"passwd"});
}

}  // namespace
