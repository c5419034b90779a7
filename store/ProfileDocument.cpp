#include "store/ProfileDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <utility>

#include "store/ProfileFormat.h"
#include "store/Windows1250.h"

namespace {

using Encoding = ProfileDocument::Encoding;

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

QStringConverter::Encoding QtEncoding(Encoding e) {
  switch (e) {
    case Encoding::Utf16LE:
      return QStringConverter::Utf16LE;
    case Encoding::Utf16BE:
      return QStringConverter::Utf16BE;
    default:
      return QStringConverter::Utf8;
  }
}

// UTF-8 and UTF-16 come from Qt's own converters, which every Qt build has; Windows-1250 from our
// own table, which needs no ICU.
QString Decode(Encoding e, QByteArrayView bytes) {
  if (e == Encoding::Windows1250) return DecodeWindows1250(bytes);
  QStringDecoder decoder(QtEncoding(e), QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

QByteArray Encode(Encoding e, QStringView text) {
  if (e == Encoding::Windows1250) return EncodeWindows1250(text).value_or(QByteArray());
  QStringEncoder encoder(QtEncoding(e), QStringConverter::Flag::Stateless);
  return encoder.encode(text);
}

// How often the byte occurs. Counted in blocks of a fixed size, which the compiler does in vector
// instructions: a byte at a time, the count cost a tenth of a parse.
qsizetype CountByte(QByteArrayView bytes, char byte) {
  constexpr qsizetype kBlock = 64;
  qsizetype count = 0, i = 0;
  for (; i + kBlock <= bytes.size(); i += kBlock) {
    const char* block = bytes.data() + i;
    unsigned inBlock = 0;
    for (int j = 0; j < kBlock; ++j) inBlock += block[j] == byte;
    count += inBlock;
  }
  for (; i < bytes.size(); ++i) count += bytes[i] == byte;
  return count;
}

}  // namespace

ProfileDocument::ProfileDocument(QByteArrayView file) {
  QByteArrayView body = file;
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
    if (body.startsWith(ByteOrderMark(e))) {
      m_encoding = e;
      body = body.sliced(ByteOrderMark(e).size());
      break;
    }
  }
  // The lines are counted ahead, so that the list of them is made once at its size.
  qsizetype lineEnds = CountByte(body, '\n');
  if (lineEnds == 0) lineEnds = CountByte(body, '\r');
  m_lines.reserve(std::size_t(lineEnds + 1));
  if (m_encoding == Encoding::Windows1250) {
    ParseWindows1250(body);
  } else {
    m_bytes = file.toByteArray();
    ParseUnicode(body);
  }
  m_readSize = m_text.size();
  IndexSections();
}

void ProfileDocument::ParseWindows1250(QByteArrayView body) {
  // The code page decodes byte for byte and back, so the text is the file: each line lies in the
  // text where its bytes lie in the file, and goes back as they were.
  m_text = DecodeWindows1250(body);
  const QChar* chars = m_text.constData();
  const qsizetype end = m_text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < end; ++i) {
    if (chars[i] != u'\r' && chars[i] != u'\n') continue;
    AddLine(start, i - start);
    if (chars[i] == u'\r' && i + 1 < end && chars[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < end) AddLine(start, end - start);
}

void ProfileDocument::ParseUnicode(QByteArrayView body) {
  const bool wide = m_encoding != Encoding::Utf8;
  const qsizetype unit = wide ? 2 : 1;
  // A UTF-16 file cut at an odd byte keeps that byte at its very end, where nothing written after
  // it can be put out of step.
  if (wide && body.size() % 2 != 0) {
    m_oddTail = body.last(1).toByteArray();
    body.chop(1);
  }
  const qsizetype bodyStart = m_bytes.size() - body.size() - m_oddTail.size();
  auto unitAt = [&](qsizetype i) -> char16_t {
    if (!wide) return uchar(body[i]);
    const uchar a = uchar(body[i]), b = uchar(body[i + 1]);
    return m_encoding == Encoding::Utf16LE ? char16_t(a | b << 8) : char16_t(b | a << 8);
  };
  // The lines are found in the bytes and decoded one by one, so that each line's bytes are known
  // (a byte that is no character in UTF-8 may not come back from its text).
  auto addLine = [&](qsizetype byteStart, qsizetype byteEnd) {
    const qsizetype textStart = m_text.size();
    m_text += Decode(m_encoding, body.sliced(byteStart, byteEnd - byteStart));
    m_readLines.push_back({textStart, bodyStart + byteStart, byteEnd - byteStart});
    AddLine(textStart, m_text.size() - textStart);
  };
  qsizetype start = 0;
  for (qsizetype i = 0; i < body.size(); i += unit) {
    const char16_t c = unitAt(i);
    if (c != u'\r' && c != u'\n') continue;
    addLine(start, i);
    if (c == u'\r' && i + unit < body.size() && unitAt(i + unit) == u'\n') i += unit;
    start = i + unit;
  }
  if (start < body.size()) addLine(start, body.size());
}

void ProfileDocument::AddLine(qsizetype start, qsizetype size) {
  // Only a line that starts with "[" may be a header; most are not, and are not parsed here.
  const QStringView text = TrimLeadingProfileBlanks(QStringView(m_text).sliced(start, size));
  if (text.startsWith(u'[')) {
    const ProfileLine header = ParseProfileLine(text);
    if (header.kind == ProfileLine::Header)
      m_sections.push_back({qsizetype(m_lines.size()), 0, FoldedName(header.name).Hash()});
  }
  m_lines.push_back({start, size});
  ++m_sections.back().count;
}

void ProfileDocument::IndexSections() {
  std::size_t places = 8;
  while (places < 2 * m_sections.size()) places *= 2;
  m_index.assign(places, 0);
  for (std::size_t s = 1; s < m_sections.size(); ++s) AddToIndex(std::uint32_t(s));
}

void ProfileDocument::AddToIndex(std::uint32_t section) {
  const std::size_t mask = m_index.size() - 1;
  std::size_t i = m_sections[section].hash & mask;
  while (m_index[i] != 0) i = (i + 1) & mask;
  m_index[i] = section;
}

qsizetype ProfileDocument::FindSection(QStringView name) const {
  const FoldedName folded(name);
  const std::uint32_t hash = folded.Hash();
  const std::size_t mask = m_index.size() - 1;
  for (std::size_t i = hash & mask; m_index[i] != 0; i = (i + 1) & mask) {
    const Section& s = m_sections[m_index[i]];
    if (s.hash == hash && FoldsTo(ParseProfileLine(TextOf(s.first)).name, folded.View()))
      return m_index[i];
  }
  return -1;
}

std::optional<qsizetype> ProfileDocument::FindKey(qsizetype section, QStringView key) const {
  const Section& s = m_sections[std::size_t(section)];
  const FoldedName folded(key);
  for (qsizetype i = section == 0 ? 0 : 1; i < s.count; ++i) {
    const ProfileLine p = ParseProfileLine(TextOf(s.first + i));
    if (p.kind == ProfileLine::Key && FoldsTo(p.name, folded.View())) return i;
  }
  return std::nullopt;
}

namespace {

std::optional<QStringView> ValueOf(const ProfileLine& p) {
  if (!p.hasValue) return std::nullopt;
  return p.value.first(std::min(p.value.size(), qsizetype(kLongestProfileText)));
}

}  // namespace

std::optional<QStringView> ProfileDocument::Value(QStringView section, QStringView key) const {
  const qsizetype s = FindSection(section);
  if (s < 0) return std::nullopt;
  const std::optional<qsizetype> line = FindKey(s, key);
  if (!line) return std::nullopt;
  return ValueOf(ParseProfileLine(TextOf(m_sections[std::size_t(s)].first + *line)));
}

void ProfileDocument::ForEachKey(QStringView section, const KeyVisitor& visit) const {
  const qsizetype s = FindSection(section);
  if (s < 0) return;
  const Section& sec = m_sections[std::size_t(s)];
  for (qsizetype i = 1; i < sec.count; ++i) {
    const ProfileLine p = ParseProfileLine(TextOf(sec.first + i));
    if (p.kind == ProfileLine::Key) visit(p.name, ValueOf(p));
  }
}

qsizetype ProfileDocument::LineCount(QStringView section) const {
  const qsizetype s = FindSection(section);
  return s >= 0 ? m_sections[std::size_t(s)].count - 1 : 0;
}

bool ProfileDocument::CanStore(QStringView text) const {
  if (m_encoding == Encoding::Windows1250) return Windows1250CanHold(text);
  // every encoding of these files holds ASCII
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
    return true;
  // What the encoding cannot hold (a lone surrogate) comes back from a round trip as something
  // else.
  return Decode(m_encoding, Encode(m_encoding, text)) == text;
}

ProfileDocument::Line ProfileDocument::Append(QStringView a, QStringView b, QStringView c) {
  // The pieces may lie in the written text, which may move as it grows.
  QString line;
  line.reserve(a.size() + b.size() + c.size());
  line.append(a).append(b).append(c);
  const qsizetype start = m_readSize + m_written.size();
  m_written += line;
  return {start, line.size()};
}

void ProfileDocument::ShiftSectionsAfter(qsizetype section, qsizetype by) {
  for (std::size_t i = std::size_t(section) + 1; i < m_sections.size(); ++i)
    m_sections[i].first += by;
}

void ProfileDocument::InsertLine(qsizetype section, qsizetype offset, Line line) {
  Section& s = m_sections[std::size_t(section)];
  m_lines.insert(m_lines.begin() + s.first + offset, line);
  ++s.count;
  ShiftSectionsAfter(section, 1);
}

void ProfileDocument::SetValue(QStringView section, QStringView key, QStringView value) {
  const QStringView stored = StoredProfileValue(value);
  qsizetype s = FindSection(section);
  if (s < 0) {
    s = qsizetype(m_sections.size());
    m_sections.push_back({qsizetype(m_lines.size()), 1, FoldedName(section).Hash()});
    m_lines.push_back(Append(u"[", section, u"]"));
    if (2 * m_sections.size() > m_index.size())
      IndexSections();
    else
      AddToIndex(std::uint32_t(s));
  }
  const Section& sec = m_sections[std::size_t(s)];
  if (const std::optional<qsizetype> found = FindKey(s, key)) {
    const qsizetype line = sec.first + *found;
    // The key keeps the spelling it has in the file.
    const QStringView name = ParseProfileLine(TextOf(line)).name;
    m_lines[std::size_t(line)] = Append(name, u"=", stored);
  } else {
    // A new key goes after the last line of its section that is not blank.
    qsizetype at = sec.count;
    while (at > 1 && TrimProfileBlanks(TextOf(sec.first + at - 1)).isEmpty()) --at;
    InsertLine(s, at, Append(key, u"=", stored));
  }
}

ProfileDocument::Rewritten ProfileDocument::RewriteValues(QStringView section,
                                                          const ValueRewrite& rewrite) {
  const qsizetype s = FindSection(section);
  if (s < 0) return Rewritten::Nothing;
  const Section& sec = m_sections[std::size_t(s)];
  std::vector<std::pair<qsizetype, QString>> rewritten;
  for (qsizetype i = sec.first + 1; i < sec.first + sec.count; ++i) {
    const ProfileLine p = ParseProfileLine(TextOf(i));
    if (p.kind != ProfileLine::Key) continue;
    std::optional<QString> value = rewrite(p.name);
    if (!value) continue;
    if (!CanBeProfileValue(*value) || !CanStore(StoredProfileValue(*value)))
      return Rewritten::Refused;
    rewritten.emplace_back(i, std::move(*value));
  }
  for (const auto& [line, value] : rewritten) {
    const QStringView name = ParseProfileLine(TextOf(line)).name;
    m_lines[std::size_t(line)] = Append(name, u"=", StoredProfileValue(value));
  }
  return rewritten.empty() ? Rewritten::Nothing : Rewritten::Some;
}

bool ProfileDocument::EraseSection(QStringView section) {
  const qsizetype s = FindSection(section);
  if (s < 0) return false;
  const Section& sec = m_sections[std::size_t(s)];
  m_lines.erase(m_lines.begin() + sec.first, m_lines.begin() + sec.first + sec.count);
  ShiftSectionsAfter(s, -sec.count);
  m_sections.erase(m_sections.begin() + s);
  // The sections after it are one number lower now, and a place freed in the middle of a probe
  // would end it early: the index is made anew, from the hashes kept.
  IndexSections();
  return true;
}

bool ProfileDocument::DeleteKey(QStringView section, QStringView key) {
  const qsizetype s = FindSection(section);
  if (s < 0) return false;
  const std::optional<qsizetype> line = FindKey(s, key);
  if (!line) return false;
  Section& sec = m_sections[std::size_t(s)];
  m_lines.erase(m_lines.begin() + sec.first + *line);
  --sec.count;
  ShiftSectionsAfter(s, -1);
  return true;
}

std::optional<QByteArray> ProfileDocument::Serialize() const {
  if (m_encoding == Encoding::Windows1250) {
    qsizetype size = 0;
    for (const Line& line : m_lines) size += line.size + 2;
    QByteArray file(size, Qt::Uninitialized);
    char* out = file.data();
    for (const Line& line : m_lines) {
      if (!EncodeWindows1250(TextOf(line), out)) return std::nullopt;
      out += line.size;
      *out++ = '\r';
      *out++ = '\n';
    }
    return file;
  }
  const QByteArray lineEnd = Encode(m_encoding, u"\r\n");
  QByteArray out = ByteOrderMark(m_encoding);
  out.reserve(m_bytes.size());
  for (const Line& line : m_lines) {
    if (!WasRead(line)) {
      if (!CanStore(TextOf(line))) return std::nullopt;
      out += Encode(m_encoding, TextOf(line));
    } else if (line.size > 0) {
      // The last line read that starts where this one does: any before it there are empty lines,
      // whose bytes are empty too.
      const auto r =
          std::partition_point(m_readLines.begin(), m_readLines.end(),
                               [&](const ReadLine& l) { return l.textStart <= line.start; }) -
          1;
      out += QByteArrayView(m_bytes).sliced(r->byteStart, r->byteSize);
    }
    out += lineEnd;
  }
  out += m_oddTail;
  return out;
}

void ProfileDocument::Written(QByteArrayView file) {
  if (m_encoding != Encoding::Windows1250) {
    *this = ProfileDocument(file);
    return;
  }
  // The code page decodes byte for byte, so the file's text is these lines end to end, each with
  // its CR LF: only where each lies changes, and its sections and their index stay as they are.
  // The text is decoded into its own buffer, where that is large enough: memory touched for the
  // first time costs more than the decoding.
  m_text.resize(file.size());
  DecodeWindows1250(file, reinterpret_cast<char16_t*>(m_text.data()));
  m_readSize = m_text.size();
  m_written.clear();
  qsizetype start = 0;
  for (Line& line : m_lines) {
    line.start = start;
    start += line.size + 2;
  }
}

qsizetype ProfileDocument::FileSize() const {
  return m_encoding == Encoding::Windows1250 ? m_readSize : m_bytes.size();
}

bool ProfileDocument::HoldsPiece(qsizetype offset, QByteArrayView piece) const {
  if (m_encoding != Encoding::Windows1250)
    return QByteArrayView(m_bytes).sliced(offset, piece.size()) == piece;
  // Written lines never go into the text read, which so stays the file as read.
  return Windows1250Matches(piece, QStringView(m_text).sliced(offset, piece.size()));
}

bool ProfileDocument::HoldsFile(QByteArrayView file) const {
  return file.size() == FileSize() && HoldsPiece(0, file);
}
