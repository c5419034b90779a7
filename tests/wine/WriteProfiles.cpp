// Writes MV.pol and MV.dat of ProfileCases.h into the folder it is given, through the store, as
// the program writes them on Linux; ProfileReadTest.cpp then reads them under Wine.

#include <QDir>
#include <QString>
#include <cstdio>
#include <exception>

#include "store/FieldList.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
#include "tests/wine/ProfileCases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  try {
    TIniFile list(folder.filePath(QStringLiteral("MV.pol")));
    const std::vector<FieldCase> cases = FieldCases();
    for (const FieldCase& c : cases)
      AppendField(list, {QString::fromStdU16String(c.name), QString::fromStdU16String(c.program),
                         c.color, c.x, c.y, c.s, c.v});
    // The store is one of the readers that must give each program back as the program means it.
    const std::vector<ActiveField> read = ReadAllFields(list);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (i >= read.size() || read[i].program != QString::fromStdU16String(cases[i].programRead)) {
        std::fprintf(stderr, "%s: the store reads back another program: %s\n", argv[0],
                     cases[i].why);
        return 1;
      }
    }
    TIniFile settings(folder.filePath(QStringLiteral("MV.dat")));
    SaveSettings(settings, kWrittenSettings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
