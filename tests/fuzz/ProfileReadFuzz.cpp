// Fuzz target: any bytes as MV.pol / MV.dat, read the way the windows and the monitor program's
// settings read them. Whatever the file holds, a read gives an answer: no crash, no hang, no
// sanitizer report, no exception, and the different ways of reading one file agree.

#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "store/FieldList.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// More fields than any list holds (a hand-made list of a few hundred is already long). A count
// above this is hostile or broken, and taking it at face value costs minutes and gigabytes to
// read a file of a few bytes: the store must not report such a count.
constexpr int kLongestList = 100'000;

// Swaps the case of ASCII letters only: the file matches names without regard to case, and for
// ASCII the swapped name has the same matching form whatever the folding.
QString SwapAsciiCase(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
      c = QChar(u - 32);
    else if (u >= 'A' && u <= 'Z')
      c = QChar(u + 32);
  }
  return out;
}

void CheckSectionsAndKeys(const TIniFile& ini, const QByteArray& bytes) {
  const QString kMissing = QStringLiteral("\x01missing");
  const fuzz::RawFile file = fuzz::SplitLines(bytes);
  QString section;
  bool inSection = false;
  int asked = 0;
  for (const fuzz::RawLine& line : file.lines) {
    if (line.kind == fuzz::RawLine::Header) {
      section = line.name;
      inSection = true;
    }
    if (line.kind != fuzz::RawLine::Key || !inSection || ++asked > 64) continue;
    const QString value = ini.ReadString(section, line.name, kMissing);
    MV_FUZZ_CHECK(value.size() <= kLongestProfileText, fuzz::Describe(value));
    // Blanks around a name and the case of its letters do not matter.
    const QString otherSection =
        QStringLiteral(" ") + SwapAsciiCase(section) + QStringLiteral("\t");
    const QString otherKey = QStringLiteral("\t") + SwapAsciiCase(line.name) + QStringLiteral(" ");
    MV_FUZZ_CHECK(ini.ReadString(otherSection, otherKey, kMissing) == value,
                  fuzz::Describe(section) + u' ' + fuzz::Describe(line.name));
    MV_FUZZ_CHECK(
        ini.ReadInteger(otherSection, otherKey, 7) == ini.ReadInteger(section, line.name, 7),
        fuzz::Describe(value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString& path = fuzz::ScratchPath();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  fuzz::PutBytes(path, bytes);

  TIniFile ini(path);
  MV_FUZZ_CHECK(ini.Readable(), path);
  const int count = FieldCount(ini);
  MV_FUZZ_CHECK(count <= kLongestList, QString::number(count));

  const QStringList names = FieldNames(ini);
  MV_FUZZ_CHECK(names.size() == count,
                QStringLiteral("count %1, names %2").arg(count).arg(fuzz::Describe(names)));
  const std::vector<ActiveField> fields = ReadAllFields(ini);
  MV_FUZZ_CHECK(qsizetype(fields.size()) == names.size(), fuzz::Describe(fields));
  for (qsizetype i = 0; i < names.size(); ++i) {
    const ActiveField& f = fields[i];
    MV_FUZZ_CHECK(f.name == names[i], fuzz::Describe(f));
    // The walk over a field's section finds each key as a look-up by its name does.
    ActiveField looked;
    looked.name = f.name;
    looked.program = ini.ReadString(f.name, QStringLiteral("program"), QString());
    looked.color = ini.ReadInteger(f.name, QStringLiteral("color"), 0);
    looked.x = ini.ReadInteger(f.name, QStringLiteral("x"), 0);
    looked.y = ini.ReadInteger(f.name, QStringLiteral("y"), 0);
    looked.s = ini.ReadInteger(f.name, QStringLiteral("s"), 0);
    looked.v = ini.ReadInteger(f.name, QStringLiteral("v"), 0);
    MV_FUZZ_CHECK(looked == f, fuzz::Describe(looked) + u' ' + fuzz::Describe(f));
  }

  // Single reads agree with the reads of the whole list, at both ends and in the middle.
  if (count > 0) {
    for (const int p : {1, (count + 1) / 2, count}) {
      MV_FUZZ_CHECK(FieldNameAt(ini, p) == names[p - 1], QString::number(p));
      MV_FUZZ_CHECK(ReadField(ini, p) == fields[p - 1], fuzz::Describe(ReadField(ini, p)));
      MV_FUZZ_CHECK(HoldsNameAt(ini, p, names[p - 1]), QString::number(p));
      MV_FUZZ_CHECK(IsNameTaken(ini, names[p - 1], std::nullopt), fuzz::Describe(names[p - 1]));
    }
  }
  MV_FUZZ_CHECK(!HoldsNameAt(ini, 0, QString()) && !HoldsNameAt(ini, count + 1, QString()),
                QString::number(count));
  MV_FUZZ_CHECK(IsNameTaken(ini, QStringLiteral("POLE"), std::nullopt), QString());

  const Settings settings = LoadSettings(ini);
  CheckSectionsAndKeys(ini, bytes);

  // Another handle parses the same file the same way.
  const TIniFile other(path);
  MV_FUZZ_CHECK(FieldNames(other) == names, fuzz::Describe(FieldNames(other)));
  MV_FUZZ_CHECK(ReadAllFields(other) == fields, fuzz::Describe(ReadAllFields(other)));
  MV_FUZZ_CHECK(LoadSettings(other) == settings,
                fuzz::Describe(LoadSettings(other)) + u' ' + fuzz::Describe(settings));

  // Reading never writes.
  MV_FUZZ_CHECK(fuzz::BytesOf(path) == bytes, QString());
  return 0;
}
