#include "TIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>
#include <vector>

#include "FileStamp.h"

namespace {

// A file changed less than this long before it was read may change again within the same
// time stamp, so its parsed copy is not trusted (coarse file-system clocks tick in milliseconds,
// FAT in two seconds).
constexpr std::int64_t kRacyWindowNs = 3'000'000'000;

enum class Encoding { Windows1250, Utf8, Utf16LE, Utf16BE };

bool IsBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}

QStringView TrimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

QStringView TrimLeadingBlanks(QStringView s) {
  qsizetype b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.sliced(b);
}

// One line of the file as the profile services see it.
struct ParsedLine {
  enum Kind { Blank, Comment, Header, Key } kind = Blank;
  QStringView name;   // section name of a header, key name of a key line
  QStringView value;  // the value of a key line, its enclosing quotes removed
  bool hasValue = false;
};

ParsedLine ParseLine(QStringView text) {
  const QStringView t = TrimBlanks(text);
  if (t.isEmpty()) return {};
  if (t[0] == u';') return {ParsedLine::Comment, {}, {}, false};
  if (t[0] == u'[') {
    const qsizetype close = t.lastIndexOf(u']');
    if (close > 0) return {ParsedLine::Header, TrimBlanks(t.sliced(1, close - 1)), {}, false};
  }
  const qsizetype eq = t.indexOf(u'=');
  if (eq < 0) return {ParsedLine::Key, t, {}, false};
  QStringView value = TrimLeadingBlanks(t.sliced(eq + 1));
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    value = value.sliced(1, value.size() - 2);
  return {ParsedLine::Key, TrimBlanks(t.first(eq)), value, true};
}

QString NameKey(const QString& name) {
  // Most names are already in their matching form (plain ASCII without capitals or blanks at the
  // ends); those are shared, not copied, which keeps a run of reads cheap.
  const bool plain = std::none_of(name.cbegin(), name.cend(), [](QChar c) {
    return c.unicode() >= 0x80 || (c.unicode() >= 'A' && c.unicode() <= 'Z');
  });
  if (plain && (name.isEmpty() || (!IsBlank(name.front()) && !IsBlank(name.back())))) return name;
  return TrimBlanks(name).toString().toCaseFolded();
}

QString NameKey(QStringView name) { return NameKey(name.toString()); }

// The profile services use the first key of a name in a section.
void AddKeyOnce(QHash<QString, qsizetype>& keys, const QString& key, qsizetype line) {
  if (!keys.contains(key)) keys.insert(key, line);
}

struct Line {
  QString text;    // decoded, without its line end
  QByteArray raw;  // the bytes as read, written back unchanged unless the line was rewritten
  bool rewritten = false;
};

QStringDecoder MakeDecoder(Encoding e) {
  switch (e) {
    case Encoding::Utf8:
      return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    case Encoding::Utf16LE:
      return QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    case Encoding::Utf16BE:
      return QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
    case Encoding::Windows1250:
      break;
  }
  return QStringDecoder("windows-1250", QStringConverter::Flag::Stateless);
}

QStringEncoder MakeEncoder(Encoding e) {
  switch (e) {
    case Encoding::Utf8:
      return QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    case Encoding::Utf16LE:
      return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    case Encoding::Utf16BE:
      return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
    case Encoding::Windows1250:
      break;
  }
  return QStringEncoder("windows-1250", QStringConverter::Flag::Stateless);
}

// Opening a named converter costs far more than converting a line, so each thread keeps one of
// each; they are stateless, so one conversion leaves nothing behind for the next (but their error
// flags stay raised once set, so they are not asked).
QStringDecoder& DecoderFor(Encoding e) {
  thread_local QStringDecoder decoders[] = {
      MakeDecoder(Encoding::Windows1250), MakeDecoder(Encoding::Utf8),
      MakeDecoder(Encoding::Utf16LE), MakeDecoder(Encoding::Utf16BE)};
  return decoders[int(e)];
}

QStringEncoder& EncoderFor(Encoding e) {
  thread_local QStringEncoder encoders[] = {
      MakeEncoder(Encoding::Windows1250), MakeEncoder(Encoding::Utf8),
      MakeEncoder(Encoding::Utf16LE), MakeEncoder(Encoding::Utf16BE)};
  return encoders[int(e)];
}

QByteArray ByteOrderMark(Encoding e) {
  switch (e) {
    case Encoding::Utf8:
      return QByteArray("\xEF\xBB\xBF", 3);
    case Encoding::Utf16LE:
      return QByteArray("\xFF\xFE", 2);
    case Encoding::Utf16BE:
      return QByteArray("\xFE\xFF", 2);
    case Encoding::Windows1250:
      break;
  }
  return {};
}

bool CanHold(Encoding encoding, const QString& text) {
  // every encoding of these files holds ASCII
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
    return true;
  // What the encoding cannot hold comes back from a round trip as something else.
  const QByteArray bytes = EncoderFor(encoding).encode(text);
  return DecoderFor(encoding).decode(bytes) == text;
}

}  // namespace

EIniFileException::EIniFileException(const QString& fileName)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()) {}

QString ProfileNameKey(const QString& name) { return NameKey(name); }

bool Windows1250CanHold(const QString& text) { return CanHold(Encoding::Windows1250, text); }

// The parsed file: its lines grouped by section, with the first section of each name and, in each
// section, the first key of each name indexed, as those are the ones the profile services use.
struct TIniFile::Document {
  struct Section {
    std::vector<Line> lines;  // lines[0] is the header, except in the nameless first section
    QHash<QString, qsizetype> keys;
  };

  FileStamp stamp;
  bool trusted = false;
  Encoding encoding = Encoding::Windows1250;
  std::vector<Section> sections{Section{}};  // [0]: the lines before the first header
  QHash<QString, qsizetype> index;
  QString lastAsked;
  qsizetype lastFound = -1;

  void Parse(const QByteArray& bytes);
  QByteArray Serialize() const;
  bool CanStore(const QString& text) const;

  Section* Find(const QString& section) {
    // Reads come in runs on one section (the keys of one field), so the last section found is
    // remembered by the name it was asked for.
    if (lastFound >= 0 && section == lastAsked) return &sections[lastFound];
    const auto it = index.constFind(NameKey(section));
    if (it == index.cend()) return nullptr;
    lastAsked = section;
    lastFound = *it;
    return &sections[*it];
  }
  // The value of a key, as a view into the parsed copy, or nothing when the key or its value is
  // missing.
  std::optional<QStringView> Value(const QString& section, const QString& key) {
    const Section* s = Find(section);
    if (!s) return std::nullopt;
    const auto it = s->keys.constFind(NameKey(key));
    if (it == s->keys.cend()) return std::nullopt;
    const ParsedLine p = ParseLine(s->lines[*it].text);
    if (!p.hasValue) return std::nullopt;
    return p.value.first(std::min(p.value.size(), qsizetype(kLongestProfileText)));
  }
  void IndexKeys(Section& s) {
    s.keys.clear();
    for (qsizetype i = &s == &sections[0] ? 0 : 1; i < qsizetype(s.lines.size()); ++i) {
      const ParsedLine p = ParseLine(s.lines[i].text);
      if (p.kind != ParsedLine::Key) continue;
      AddKeyOnce(s.keys, NameKey(p.name), i);
    }
  }
  void IndexSections() {
    lastFound = -1;
    index.clear();
    for (qsizetype i = sections.size() - 1; i >= 1; --i)
      index.insert(NameKey(ParseLine(sections[i].lines[0].text).name), i);
  }
};

void TIniFile::Document::Parse(const QByteArray& bytes) {
  QByteArrayView body(bytes);
  encoding = Encoding::Windows1250;
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
    if (body.startsWith(ByteOrderMark(e))) {
      encoding = e;
      body = body.sliced(ByteOrderMark(e).size());
      break;
    }
  }
  const bool wide = encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
  const qsizetype unit = wide ? 2 : 1;
  QStringDecoder& decoder = DecoderFor(encoding);
  // Decoding the whole file at once is far cheaper than line by line. Where every byte or every
  // pair of bytes became one character, the lines of the text lie where the lines of the bytes
  // lie; otherwise (a UTF-8 file) each line is decoded on its own.
  const QString whole = decoder.decode(body);
  const bool aligned = whole.size() * unit == body.size();
  auto unitAt = [&](qsizetype i) -> char16_t {
    if (aligned) return whole[i / unit].unicode();
    if (!wide) return uchar(body[i]);
    const uchar a = uchar(body[i]), b = uchar(body[i + 1]);
    return encoding == Encoding::Utf16LE ? char16_t(a | b << 8) : char16_t(b | a << 8);
  };
  const qsizetype end = body.size() - body.size() % unit;
  qsizetype start = 0;
  auto addLine = [&](qsizetype stop) {
    Line line;
    line.raw = body.sliced(start, stop - start).toByteArray();
    line.text =
        aligned ? whole.sliced(start / unit, (stop - start) / unit) : decoder.decode(line.raw);
    const ParsedLine p = ParseLine(line.text);
    if (p.kind == ParsedLine::Header) {
      sections.push_back({});
    } else if (p.kind == ParsedLine::Key) {
      AddKeyOnce(sections.back().keys, NameKey(p.name), qsizetype(sections.back().lines.size()));
    }
    sections.back().lines.push_back(std::move(line));
  };
  for (qsizetype i = 0; i < end; i += unit) {
    const char16_t c = unitAt(i);
    if (c != u'\r' && c != u'\n') continue;
    addLine(i);
    if (c == u'\r' && i + unit < end && unitAt(i + unit) == u'\n') i += unit;
    start = i + unit;
  }
  if (start < body.size()) addLine(body.size());
  IndexSections();
}

QByteArray TIniFile::Document::Serialize() const {
  QStringEncoder& encoder = EncoderFor(encoding);
  const QByteArray lineEnd = encoder.encode(u"\r\n");
  QByteArray out = ByteOrderMark(encoding);
  for (const Section& s : sections) {
    for (const Line& line : s.lines) {
      out += line.rewritten ? QByteArray(encoder.encode(line.text)) : line.raw;
      out += lineEnd;
    }
  }
  return out;
}

bool TIniFile::Document::CanStore(const QString& text) const { return CanHold(encoding, text); }

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
TIniFile::~TIniFile() = default;

TIniFile::Document& TIniFile::Current() const {
  if (m_batchDepth > 0 && m_doc) return *m_doc;
  const FileStamp before = StampOf(m_fileName);
  if (m_doc && m_doc->trusted && m_doc->stamp == before) return *m_doc;

  m_doc = std::make_unique<Document>();
  QFile file(m_fileName);
  if (before.exists && file.open(QIODevice::ReadOnly)) {
    m_doc->Parse(file.readAll());
    file.close();
  }
  // Trust the copy only if nothing changed while it was read and nothing can change unseen
  // within the file's present time stamp.
  m_doc->stamp = before;
  m_doc->trusted = StampOf(m_fileName) == before &&
                   (!before.exists || FileClockNowNs() - before.modifiedNs > kRacyWindowNs);
  return *m_doc;
}

void TIniFile::Forget() const noexcept { m_doc.reset(); }

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const std::optional<QStringView> value = Current().Value(section, key);
  return value ? value->toString() : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const QStringView text = Current().Value(section, key).value_or(QStringView());
  bool ok = false;
  if (text.size() > 2 && (text.startsWith(u"0x") || text.startsWith(u"0X"))) {
    const QStringView digits = text.sliced(2);
    // toUInt accepts blanks and a sign, which a hexadecimal value may not have.
    for (QChar c : digits)
      if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'g')) return def;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? static_cast<int>(value) : def;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!(c.unicode() >= '0' && c.unicode() <= '9') && !(i == 0 && (c == u'-' || c == u'+')))
      return def;
  }
  const int value = text.toInt(&ok, 10);
  return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Text that would be read back differently, or break the lines around it, is never written.
  const QString stored = TrimLeadingBlanks(value).toString();
  const QStringView trimmedKey = TrimBlanks(key);
  auto breaksLine = [](const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
  };
  if (breaksLine(section) || breaksLine(key) || breaksLine(stored) || key.contains(u'=') ||
      trimmedKey.startsWith(u'[') || trimmedKey.startsWith(u';'))
    throw EIniFileException(m_fileName);
  Document& doc = Current();
  if (!doc.CanStore(section) || !doc.CanStore(key) || !doc.CanStore(stored))
    throw EIniFileException(m_fileName);

  Document::Section* s = doc.Find(section);
  if (!s) {
    doc.sections.push_back({});
    s = &doc.sections.back();
    s->lines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), {}, true});
    doc.index.insert(NameKey(section), qsizetype(doc.sections.size()) - 1);
  }
  const auto found = s->keys.constFind(NameKey(key));
  if (found != s->keys.cend()) {
    Line& line = s->lines[*found];
    // The key keeps the spelling it has in the file.
    line.text = ParseLine(line.text).name.toString() + QLatin1Char('=') + stored;
    line.rewritten = true;
  } else {
    // A new key goes after the last line of its section that is not blank.
    qsizetype at = s->lines.size();
    while (at > 1 && TrimBlanks(s->lines[at - 1].text).isEmpty()) --at;
    s->lines.insert(s->lines.begin() + at, {key + QLatin1Char('=') + stored, {}, true});
    if (at == qsizetype(s->lines.size()) - 1)
      s->keys.insert(NameKey(key), at);
    else
      doc.IndexKeys(*s);
  }
  Changed();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString& section) {
  Document& doc = Current();
  const auto it = doc.index.constFind(NameKey(section));
  if (it == doc.index.cend()) return;
  doc.sections.erase(doc.sections.begin() + *it);
  doc.IndexSections();
  Changed();
}

void TIniFile::DeleteKey(const QString& section, const QString& key) noexcept {
  try {
    Document& doc = Current();
    Document::Section* s = doc.Find(section);
    if (!s) return;
    const auto it = s->keys.constFind(NameKey(key));
    if (it == s->keys.cend()) return;
    s->lines.erase(s->lines.begin() + *it);
    doc.IndexKeys(*s);
    Changed();
  } catch (const EIniFileException&) {
  }
}

void TIniFile::UpdateFile() noexcept {
  if (m_batchDepth == 0) Forget();
}

void TIniFile::Changed() {
  if (m_batchDepth > 0) {
    m_batchDirty = true;
    return;
  }
  WriteOut();
}

void TIniFile::WriteOut() const {
  try {
    // A file without any write permission is read-only, for every user, as on Windows.
    const QFileInfo info(m_fileName);
    constexpr auto kWriteBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && !(info.permissions() & kWriteBits)) throw EIniFileException(m_fileName);

    // The new contents replace the file in one step, so a reader never sees half of them.
    QSaveFile file(m_fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) throw EIniFileException(m_fileName);
    const QByteArray bytes = m_doc->Serialize();
    if (file.write(bytes) != bytes.size() || !file.commit()) throw EIniFileException(m_fileName);
  } catch (...) {
    Forget();  // the parsed copy holds what did not reach the file
    throw;
  }
  ++m_fileReplacements;
  // What was just written is what the parsed copy holds. A writer that changed the file in place
  // after us, to the same size within the same time stamp, would go unseen; nothing but this
  // program writes these files.
  m_doc->stamp = StampOf(m_fileName);
  m_doc->trusted = m_doc->stamp.exists;
}

TIniFile::Batch::Batch(const TIniFile& ini) : m_ini(ini) {
  if (m_ini.m_batchDepth == 0) {
    m_ini.Current();
    m_ini.m_batchDirty = false;
    m_ini.m_batchAborted = false;
  }
  ++m_ini.m_batchDepth;
}

TIniFile::Batch::~Batch() {
  if (m_done) return;
  m_ini.m_batchAborted = true;
  if (--m_ini.m_batchDepth == 0) m_ini.Forget();
}

void TIniFile::Batch::Commit() {
  m_done = true;
  if (--m_ini.m_batchDepth > 0) return;
  const bool dirty = std::exchange(m_ini.m_batchDirty, false);
  if (m_ini.m_batchAborted) {
    // A nested batch failed: what it left half done is not written.
    m_ini.Forget();
    throw EIniFileException(m_ini.m_fileName);
  }
  if (dirty) m_ini.WriteOut();
}
