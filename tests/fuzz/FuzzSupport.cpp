/*
 * Gives the fuzz targets a scratch MV.pol, a check failure that clears up and aborts, escaped
 * descriptions of values, and a byte-exact line splitter. ScratchPath makes the folder and path
 * once per process; PutBytes and BytesOf then write and read that file. SplitLines strips a
 * byte-order mark to choose the encoding, cuts lines on CR, LF or CR LF by code unit, decodes each
 * line alone and hands it to Classify. The current section key is carried forward from line to
 * line.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/TIniFile.h"
#include "store/Windows1250.h"

namespace fuzz {

namespace {

// Under $MV_FUZZ_SCRATCH when set (scripts/fuzz.sh gives each run its own and removes it, with
// what crashed processes left in it), else on /dev/shm where there is one.
QTemporaryDir& ScratchDir() {
  // Built once, on the first call, and removed when the process exits normally; with no parent
  // chosen, the default QTemporaryDir uses the system's temporary folder.
  static QTemporaryDir dir = [] {
    QString parent = QString::fromLocal8Bit(qgetenv("MV_FUZZ_SCRATCH"));
    if (parent.isEmpty() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
      parent = QStringLiteral("/dev/shm");
    if (parent.isEmpty()) return QTemporaryDir();
    return QTemporaryDir(QDir(parent).filePath(QStringLiteral("mvfuzz-XXXXXX")));
  }();
  return dir;
}

// The characters the reader trims from the ends of a line and of a name.
bool IsBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}

QString Trim(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.sliced(b, e - b).toString();
}

void Classify(RawLine& line, const QString& text) {
  line.bomAtStart = text.startsWith(QChar(0xFEFF));
  const QString t = Trim(text);
  // A blank or comment line stays Other, with no name.
  if (t.isEmpty() || t.front() == u';') return;
  if (t.front() == u'[') {
    // The last bracket closes the header, so "[a]b]" names section "a]b"; "[abc" has none and
    // falls through to become a key line named "[abc".
    const qsizetype close = t.lastIndexOf(u']');
    if (close > 0) {
      line.kind = RawLine::Header;
      line.name = Trim(QStringView(t).sliced(1, close - 1));
      line.nameKey = ProfileNameKey(line.name);
      return;
    }
  }
  line.kind = RawLine::Key;
  const qsizetype eq = t.indexOf(u'=');
  // With no '=', the whole trimmed line is the key's name.
  line.name = Trim(eq < 0 ? QStringView(t) : QStringView(t).first(eq));
  line.nameKey = ProfileNameKey(line.name);
}

}  // namespace

const QString& ScratchPath() {
  static const QString path = [] {
    // Aborts rather than run a target without a file to write.
    if (!ScratchDir().isValid()) {
      std::fprintf(stderr, "fuzz: no scratch folder\n");
      std::abort();
    }
    return ScratchDir().filePath(QStringLiteral("MV.pol"));
  }();
  return path;
}

void PutBytes(const QString& path, QByteArrayView bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(bytes.data(), bytes.size()) != bytes.size()) {
    // Aborts on a short write, so a target never checks a file holding other bytes than the input.
    std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
    std::abort();
  }
}

QByteArray BytesOf(const QString& path) {
  QFile f(path);
  // A missing or unreadable file gives an empty array, the same as an empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Fail(const char* condition, const char* file, int line, const QString& detail) {
  std::fprintf(stderr, "\n%s:%d: check failed: %s\n%s\n", file, line, condition,
               detail.toUtf8().constData());
  std::fflush(stderr);
  // abort() skips the destructor that would remove it.
  ScratchDir().remove();
  std::abort();
}

QString Describe(const QString& text) {
  // Escaped, so that blanks, controls and quotes can be seen in the message.
  QString out = QStringLiteral("\"");
  for (QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\')
      out += c;
    else
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  }
  return out + u'"';
}

QString Describe(const QStringList& names) {
  QStringList parts;
  for (const QString& n : names) parts << Describe(n);
  return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + u']';
}

QString Describe(const ActiveField& f) {
  return QStringLiteral("{%1, %2, color %3, x %4, y %5, s %6, v %7}")
      .arg(Describe(f.name), Describe(f.program))
      .arg(f.color)
      .arg(f.x)
      .arg(f.y)
      .arg(f.s)
      .arg(f.v);
}

QString Describe(const std::vector<ActiveField>& fields) {
  QStringList parts;
  for (const ActiveField& f : fields) parts << Describe(f);
  return QStringLiteral("[") + parts.join(QStringLiteral(",\n ")) + u']';
}

QString Describe(const Settings& s) {
  return QStringLiteral(
             "{autostart %1, kontrola %2, cas %3, key %4, pocas %5, spustit %6, stop %7, "
             "start %8, zavrit %9}")
      .arg(s.autostart)
      .arg(s.kontrola)
      .arg(s.cas)
      .arg(s.key)
      .arg(s.pocas)
      .arg(s.spustit)
      .arg(s.stop)
      .arg(s.start)
      .arg(s.zavrit);
}

RawFile SplitLines(QByteArrayView bytes) {
  enum { Windows1250, Utf8, Utf16LE, Utf16BE } encoding = Windows1250;
  QByteArrayView body = bytes;
  // Example: FF FE 41 00 is UTF-16LE with the body 41 00, one unit 'A'.
  if (body.startsWith("\xEF\xBB\xBF")) {
    encoding = Utf8;
    body = body.sliced(3);
  } else if (body.startsWith("\xFF\xFE")) {
    encoding = Utf16LE;
    body = body.sliced(2);
  } else if (body.startsWith("\xFE\xFF")) {
    encoding = Utf16BE;
    body = body.sliced(2);
  }
  RawFile file;
  file.wide = encoding == Utf16LE || encoding == Utf16BE;
  const qsizetype unit = file.wide ? 2 : 1;
  // Example: FF FE 41 00 0A leaves a three-byte body; 0A goes to oddTail and the body is 41 00.
  if (file.wide && body.size() % 2 != 0) {
    file.oddTail = body.last(1).toByteArray();
    body.chop(1);
  }
  auto unitAt = [&](qsizetype i) -> char16_t {
    if (!file.wide) return uchar(body[i]);
    const uchar a = uchar(body[i]), b = uchar(body[i + 1]);
    return encoding == Utf16LE ? char16_t(a | b << 8) : char16_t(b | a << 8);
  };
  // Decoders that keep a leading byte-order mark, so that a line beginning with one shows it.
  const auto flags = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
  auto decode = [&](QByteArrayView raw) -> QString {
    switch (encoding) {
      case Utf8:
        return QStringDecoder(QStringConverter::Utf8, flags).decode(raw);
      case Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE, flags).decode(raw);
      case Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE, flags).decode(raw);
      case Windows1250:
        break;
    }
    return DecodeWindows1250(raw);
  };
  std::optional<QString> section;
  qsizetype start = 0;
  auto addLine = [&](qsizetype stop) {
    RawLine line;
    line.raw = body.sliced(start, stop - start).toByteArray();
    Classify(line, decode(line.raw));
    // The section is set before it is stored, so a header line belongs to the section it opens.
    if (line.kind == RawLine::Header) section = line.nameKey;
    line.sectionKey = section;
    file.lines.push_back(std::move(line));
  };
  for (qsizetype i = 0; i < body.size(); i += unit) {
    const char16_t c = unitAt(i);
    if (c != u'\r' && c != u'\n') continue;
    addLine(i);
    // CR LF ends one line and a lone CR or LF ends one each: "a\r\nb" gives "a", "b", while
    // "a\r\rb" gives "a", "", "b".
    if (c == u'\r' && i + unit < body.size() && unitAt(i + unit) == u'\n') i += unit;
    start = i + unit;
  }
  // A last line without a line end is still kept; a file that ends on a line end gets no empty
  // line after it.
  if (start < body.size()) addLine(body.size());
  return file;
}

}  // namespace fuzz

bool operator==(const ActiveField& a, const ActiveField& b) {
  // Compares all seven values, so any change to a field's name, program, color or rectangle tells
  // two fields apart.
  return a.name == b.name && a.program == b.program && a.color == b.color && a.x == b.x &&
         a.y == b.y && a.s == b.s && a.v == b.v;
}
