#pragma once
// What both fuzz targets of the store share: the scratch file that an input becomes, the check
// that stops a run and says why, and the lines of a profile file as the bytes they are, so that a
// target can tell which lines a change had to leave alone.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "store/FieldList.h"
#include "store/Settings.h"

namespace fuzz {

// MV.pol in a scratch folder that lives as long as the process: on a RAM disk where there is one,
// so that the flush before every replacement costs nothing.
const QString& ScratchPath();
void PutBytes(const QString& path, QByteArrayView bytes);
QByteArray BytesOf(const QString& path);

// Stops the run: libFuzzer keeps the input as a crash, the replay test fails.
[[noreturn]] void Fail(const char* condition, const char* file, int line, const QString& detail);

QString Describe(const QString& text);
QString Describe(const QStringList& names);
QString Describe(const ActiveField& field);
QString Describe(const std::vector<ActiveField>& fields);
QString Describe(const Settings& settings);

// One line of a profile file: its bytes without the line end, and how the reader takes it.
struct RawLine {
  QByteArray raw;
  enum Kind { Other, Header, Key } kind = Other;  // Other: blank or a comment
  QString name;             // the name as written: a header's section, a key line's key
  QString nameKey;          // the same in the form the file matches names in
  bool bomAtStart = false;  // begins with U+FEFF, which some decoders drop and others keep
  std::optional<QString> sectionKey;  // the section it belongs to; none before the first header
};

struct RawFile {
  bool wide = false;  // UTF-16, where a line ends on a 16-bit unit
  std::vector<RawLine> lines;
  QByteArray oddTail;  // the last byte of a UTF-16 file of an odd length, which is no line's
};

// Splits the bytes where the store splits them (CR, LF or CR LF, after a byte-order mark that
// chooses UTF-8 or UTF-16), and decodes each line on its own.
RawFile SplitLines(QByteArrayView bytes);

}  // namespace fuzz

// Every value of a field, for comparing what was read with what was meant (the store itself never
// compares fields).
bool operator==(const ActiveField& a, const ActiveField& b);

#define MV_FUZZ_CHECK(condition, detail)                                      \
  do {                                                                        \
    if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__, (detail)); \
  } while (false)
