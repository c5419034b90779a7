#include "store/TIniFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "store/DiskFile.h"
#include "store/Windows1250.h"

namespace {

// A file changed less than this long before it was read may change again within the same
// time stamp, so its parsed copy is not trusted (coarse file-system clocks tick in milliseconds,
// FAT in two seconds).
constexpr std::int64_t kRacyWindowNs = 3'000'000'000;

enum class Encoding { Windows1250, Utf8, Utf16LE, Utf16BE };

bool IsBlank(char16_t u) {
  return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}

QStringView TrimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b].unicode())) ++b;
  while (e > b && IsBlank(s[e - 1].unicode())) --e;
  return s.sliced(b, e - b);
}

QStringView TrimLeadingBlanks(QStringView s) {
  qsizetype b = 0;
  while (b < s.size() && IsBlank(s[b].unicode())) ++b;
  return s.sliced(b);
}

// Eight bytes or four characters at a time, as one 64-bit word each, where most of a large file
// is passed over looking for a few of its bytes.
constexpr std::uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kEveryCharacter = 0x0001000100010001ULL;

// How many of the bytes are `b`.
qsizetype CountByte(QByteArrayView bytes, char b) {
  const std::uint64_t pattern = kEveryByte * static_cast<unsigned char>(b);
  qsizetype count = 0, i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    const std::uint64_t x = word ^ pattern;  // a zero byte for each `b`
    // The top bit of each byte that is not zero: its low seven bits carry into it, or it is set.
    const std::uint64_t nonZero = ((x & kLow7Bits) + kLow7Bits) | x;
    // One bit at the top of each byte that is `b`, moved down and summed into the top byte.
    count += qsizetype((((~nonZero & ~kLow7Bits) >> 7) * kEveryByte) >> 56);
  }
  for (; i < bytes.size(); ++i) count += bytes[i] == b;
  return count;
}

// False when none of the four characters is below U+000E (none of them can end a line); true may
// also be given for four without one.
bool MayHoldControl(const char16_t* four) {
  std::uint64_t word;
  std::memcpy(&word, four, 8);
  return ((word - kEveryCharacter * 0x0E) & ~word & (kEveryCharacter * 0x8000)) != 0;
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

// Names match case-folded, as QString::toCaseFolded() folds them. The characters of Windows-1250
// (ASCII, Latin-1 and the Latin letters below U+0300, the punctuation between U+2000 and U+2130)
// fold by a table taken from Qt's own folding, one character to one; a name with any other
// character is folded by Qt as a whole, since there one character may fold to two.
constexpr char16_t kLettersEnd = 0x300;
constexpr char16_t kPunctuationStart = 0x2000;
constexpr char16_t kPunctuationEnd = 0x2130;
constexpr char16_t kNotInTable = 0xFFFF;  // nothing in the table folds to this non-character

class FoldTable {
 public:
  static const FoldTable& Get() {
    static const FoldTable table;
    return table;
  }
  char16_t operator()(char16_t c) const {
    if (c < kLettersEnd) return m_folded[c];
    if (c >= kPunctuationStart && c < kPunctuationEnd)
      return m_folded[kLettersEnd + (c - kPunctuationStart)];
    return kNotInTable;
  }

 private:
  FoldTable() {
    auto fold = [](char16_t c) {
      const QString folded = QString(QChar(c)).toCaseFolded();
      return folded.size() == 1 ? folded[0].unicode() : kNotInTable;
    };
    for (char16_t c = 0; c < kLettersEnd; ++c) m_folded[c] = fold(c);
    for (char16_t c = kPunctuationStart; c < kPunctuationEnd; ++c)
      m_folded[kLettersEnd + (c - kPunctuationStart)] = fold(c);
  }
  std::array<char16_t, kLettersEnd + (kPunctuationEnd - kPunctuationStart)> m_folded{};
};

// Qt's folding of a whole name. Qt turns a lone surrogate into U+FFFD only where another character
// of the name changes, so "P" and "p" beside one would give two forms; turned first, the form is
// the same whatever the case.
QString FoldedByQt(QStringView name) {
  QString s = name.toString();
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      ++i;
    } else if (s[i].isSurrogate()) {
      s[i] = QChar::ReplacementCharacter;
    }
  }
  return s.toCaseFolded();
}

// A name in its matching form: trimmed of blanks, every letter case-folded. Kept on the stack,
// as names are looked up at every read.
class FoldedName {
 public:
  explicit FoldedName(QStringView name) {
    const QStringView t = TrimBlanks(name);
    const FoldTable& fold = FoldTable::Get();
    m_units.resize(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
      const char16_t folded = fold(t[i].unicode());
      if (folded == kNotInTable) {
        const QString whole = FoldedByQt(t);
        m_units.resize(whole.size());
        std::copy_n(whole.utf16(), whole.size(), m_units.data());
        return;
      }
      m_units[i] = folded;
    }
  }
  QStringView View() const { return QStringView(m_units.data(), m_units.size()); }
  std::uint32_t Hash() const { return std::uint32_t(qHash(View(), 0)); }

 private:
  QVarLengthArray<char16_t, 64> m_units;
};

// Whether a name, already trimmed, has the matching form `folded`, without folding it into a copy.
bool FoldsTo(QStringView name, QStringView folded) {
  const FoldTable& fold = FoldTable::Get();
  const qsizetype n = std::min(name.size(), folded.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t f = fold(name[i].unicode());
    if (f == kNotInTable) return FoldedByQt(name) == folded;
    if (f != folded[i]) return false;
  }
  // Had the longer one a character that folds to two, it would be longer still.
  return name.size() == folded.size();
}

// Whether a line below a header is a key line whose name has the matching form `folded`. Most
// lines of a section are other keys, told apart at their first letters, before the line is
// parsed.
bool IsKeyLine(QStringView line, QStringView folded) {
  const QStringView t = TrimLeadingBlanks(line);
  if (t.isEmpty() || t[0] == u';') return false;
  const FoldTable& fold = FoldTable::Get();
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (i == folded.size()) {
      // The name ends here when only blanks stand before its = or the line's end.
      const QStringView rest = TrimLeadingBlanks(t.sliced(i));
      if (rest.isEmpty() || rest[0] == u'=') return true;
      break;
    }
    const char16_t f = fold(t[i].unicode());
    if (f == kNotInTable || t[i] == u'=') break;
    if (f != folded[i]) return false;
  }
  const ParsedLine p = ParseLine(line);
  return p.kind == ParsedLine::Key && FoldsTo(p.name, folded);
}

// An open-addressing table from the hash of a name's matching form to the first section (or key
// line) of that name. It keeps only numbers; `same` tells whether the entry with a number has the
// name looked for, so no copy of any name is kept.
class NameIndex {
 public:
  void Reset(qsizetype entries) {
    qsizetype capacity = 16;
    while (capacity < 2 * entries) capacity *= 2;
    m_slots.assign(std::size_t(capacity), Slot{});
    m_used = 0;
  }

  template <typename Same>
  std::optional<qsizetype> Find(std::uint32_t hash, Same same) const {
    if (m_slots.empty()) return std::nullopt;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].entry != 0; i = (i + 1) & mask) {
      if (m_slots[i].hash == hash && same(qsizetype(m_slots[i].entry - 1)))
        return qsizetype(m_slots[i].entry - 1);
    }
    return std::nullopt;
  }

  // The first entry of a name wins: a later one of the same name is not added.
  template <typename Same>
  void AddFirst(std::uint32_t hash, qsizetype value, Same same) {
    if (Find(hash, same)) return;
    if (2 * (m_used + 1) > qsizetype(m_slots.size())) Grow();
    Put({hash, std::uint32_t(value + 1)});
    ++m_used;
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = 0;  // the number plus one; 0 is a free slot. A file has far fewer
                              // than four billion lines.
  };

  void Put(Slot slot) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].entry != 0) i = (i + 1) & mask;
    m_slots[i] = slot;
  }

  void Grow() {
    std::vector<Slot> old = std::exchange(m_slots, {});
    m_slots.assign(std::max<std::size_t>(16, 2 * old.size()), Slot{});
    for (const Slot& slot : old)
      if (slot.entry != 0) Put(slot);
  }

  std::vector<Slot> m_slots;
  qsizetype m_used = 0;
};

// UTF-8 and UTF-16 come from Qt's own converters, which every Qt build has. They are stateless,
// so one conversion leaves nothing behind for the next (but their error flags stay raised once
// set, so they are not asked).
QStringDecoder& DecoderFor(Encoding e) {
  thread_local QStringDecoder decoders[] = {
      QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless),
      QStringDecoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless),
      QStringDecoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless)};
  return decoders[int(e) - int(Encoding::Utf8)];
}

QStringEncoder& EncoderFor(Encoding e) {
  thread_local QStringEncoder encoders[] = {
      QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless),
      QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless),
      QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless)};
  return encoders[int(e) - int(Encoding::Utf8)];
}

QString Decode(Encoding e, QByteArrayView bytes) {
  if (e == Encoding::Windows1250) return DecodeWindows1250(bytes);
  return DecoderFor(e).decode(bytes);
}

// The text in the file's encoding; the caller has made sure that the encoding holds it.
QByteArray Encode(Encoding e, QStringView text) {
  if (e == Encoding::Windows1250) return EncodeWindows1250(text).value_or(QByteArray());
  return EncoderFor(e).encode(text);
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

bool CanHold(Encoding encoding, QStringView text) {
  if (encoding == Encoding::Windows1250) return Windows1250CanHold(text);
  // every encoding of these files holds ASCII
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
    return true;
  // What the encoding cannot hold (a lone surrogate) comes back from a round trip as something
  // else.
  return Decode(encoding, Encode(encoding, text)) == text;
}

}  // namespace

EIniFileException::EIniFileException(const QString& fileName)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()) {}

QString ProfileNameKey(const QString& name) { return FoldedName(name).View().toString(); }

bool HasProfileNameKey(QStringView name, QStringView key) { return FoldsTo(TrimBlanks(name), key); }

// The parsed file: the decoded text in one piece, its lines as places in it, grouped by section,
// with the first section of each name indexed, as that is the one the profile services use (and
// in each section the first key of a name).
struct TIniFile::Document {
  // A line's text without its line end: in `text` from `start`, or, when start is negative, in
  // `added` from ~start (a line written since the file was read).
  struct Line {
    qsizetype start = 0;
    qsizetype size = 0;
  };
  struct Section {
    qsizetype first = 0;     // its first line: the header, except in the nameless first section
    qsizetype count = 0;     // its lines, the header included
    std::uint32_t hash = 0;  // of its name's matching form
    // Keys of a long section (the index section of a long list) are looked up through a table,
    // made once the searches line by line have looked at as many lines as the section holds, so
    // that the table never costs more than the searches it spares: look-ups near its top (the
    // list's count, its first entries) then never need one. A short section is always searched.
    std::unique_ptr<NameIndex> keys;
    qsizetype searched = 0;
  };
  static constexpr qsizetype kLongSection = 32;

  FileStamp stamp;  // of the file that this copy was parsed from or last written to
  // The file exists but could not be read: the copy is empty, and it is never written.
  bool unreadable = false;
  // Whether the time stamp alone tells any later change of the file. Until it does (a file changed
  // within a coarse clock's tick of being read), the file is compared with what was read.
  bool trusted = false;
  Encoding encoding = Encoding::Windows1250;
  // The file decoded. Windows-1250 decodes byte for byte and back, so this text is the file's
  // bytes. Where a byte or a pair of bytes is not one character (a UTF-8 file with letters
  // beyond ASCII), it holds the lines decoded one by one.
  QString text;
  QString added;  // lines written since the file was read
  // The file as read, when it is not Windows-1250: lines not rewritten go back from it, as a round
  // trip through Unicode may not give the same bytes.
  QByteArray bytes;
  qsizetype bodyStart = 0;  // after the byte-order mark
  qsizetype unit = 1;  // bytes of a character in `text` where the file's lines lie as its text's
  bool aligned = true;
  struct RawLine {
    qsizetype textStart;
    qsizetype byteStart;
    qsizetype byteSize;
  };
  std::vector<RawLine> raw;  // the bytes of each line read, where the file is not aligned
  QByteArray oddTail;
  // The bytes of a Windows-1250 file as read, kept while a batch runs on this copy: the check
  // before its save then compares bytes with bytes rather than decoding the file again. Not kept
  // at rest, where it would add the file's size to what the copy holds.
  std::optional<QByteArray> bytesRead;
  std::vector<Line> lines;
  std::vector<Section> sections =
      std::vector<Section>(1);  // [0]: the lines before the first header
  NameIndex index;
  QString lastAsked;
  qsizetype lastFound = -1;

  // Takes over the buffers of an older copy, so that reading the file anew needs no fresh memory
  // where the file kept about its size.
  void ReuseBuffersOf(Document& older) {
    text = std::move(older.text);
    lines = std::move(older.lines);
    lines.clear();
  }
  void Parse(const QByteArray& file);
  QByteArray Serialize() const;  // a file in UTF-8 or UTF-16
  // A Windows-1250 file of every line with its line end; nothing when a line holds a character
  // the code page has no byte for.
  std::optional<QByteArray> EncodedWindows1250() const;
  // Makes this copy that of the Windows-1250 file just written from EncodedWindows1250(): the same
  // lines, sections and look-up tables, now all lying in the text decoded from it, as a parse of
  // the written file would give them.
  void Adopt(QByteArrayView written);
  // Whether the text's buffer may hold a text of `size` characters: its own, large enough, and
  // not so large that a file that shrank much would keep the memory of its old size.
  bool TextBufferFits(qsizetype size) const {
    return text.isDetached() && text.capacity() >= size && text.capacity() <= 2 * size + 1024;
  }
  // The text made `size` characters long, its characters left to the caller to write: in the
  // buffer it has (that of the copy read before) where that fits, else in a new one with room for
  // the file to grow by a little, so that a change that adds a line can be laid out in place.
  char16_t* SizedText(qsizetype size) {
    if (!TextBufferFits(size)) {
      text = QString();
      text.reserve(size + size / 16 + 64);
    }
    text.resize(size);
    return reinterpret_cast<char16_t*>(text.data());
  }
  // Adopt's way without decoding: every line moved to where the written file has it, within the
  // text's own buffer. False, with nothing moved, where that buffer does not fit (see SizedText).
  bool LayOutInPlace(qsizetype size);
  // Whether a piece of the file, at `offset` in it, is what this copy was read from.
  bool HoldsPiece(qsizetype offset, QByteArrayView piece) const {
    if (encoding != Encoding::Windows1250)
      return QByteArrayView(bytes).sliced(offset, piece.size()) == piece;
    if (bytesRead) return QByteArrayView(*bytesRead).sliced(offset, piece.size()) == piece;
    return Windows1250Matches(piece, QStringView(text).sliced(offset, piece.size()));
  }
  qsizetype FileSize() const {
    return encoding == Encoding::Windows1250 ? text.size() : bytes.size();
  }
  bool HoldsBytes(QByteArrayView file) const {
    return file.size() == FileSize() && HoldsPiece(0, file);
  }
  bool CanStore(QStringView s) const { return CanHold(encoding, s); }

  QStringView TextOf(const Line& line) const {
    return line.start >= 0 ? QStringView(text).sliced(line.start, line.size)
                           : QStringView(added).sliced(~line.start, line.size);
  }
  QStringView TextOf(qsizetype line) const { return TextOf(lines[std::size_t(line)]); }
  QStringView NameOf(qsizetype section) const {
    return ParseLine(TextOf(sections[std::size_t(section)].first)).name;
  }
  QStringView KeyOf(const Section& s, qsizetype offset) const {
    return ParseLine(TextOf(s.first + offset)).name;
  }

  void IndexSections() {
    lastFound = -1;
    index.Reset(qsizetype(sections.size()));
    for (qsizetype i = 1; i < qsizetype(sections.size()); ++i) {
      index.AddFirst(sections[std::size_t(i)].hash, i, [&](qsizetype other) {
        return FoldsTo(NameOf(other), FoldedName(NameOf(i)).View());
      });
    }
  }

  qsizetype FindSection(const QString& section) {
    // Reads come in runs on one section (the keys of one field), so the last section found is
    // remembered by the name it was asked for.
    if (lastFound >= 0 && section == lastAsked) return lastFound;
    const FoldedName name(section);
    const std::optional<qsizetype> found =
        index.Find(name.Hash(), [&](qsizetype i) { return FoldsTo(NameOf(i), name.View()); });
    if (!found) return -1;
    lastAsked = section;
    lastFound = *found;
    return *found;
  }

  // The line of the first key of the name in the section, counted from the section's header.
  std::optional<qsizetype> FindKey(qsizetype section, const QString& key) {
    Section& s = sections[std::size_t(section)];
    const qsizetype from = section == 0 ? 0 : 1;
    const FoldedName name(key);
    if (s.count <= kLongSection || (!s.keys && s.searched < s.count)) {
      for (qsizetype i = from; i < s.count; ++i) {
        if (IsKeyLine(TextOf(s.first + i), name.View())) {
          s.searched += i;
          return i;
        }
      }
      s.searched += s.count;
      return std::nullopt;
    }
    if (!s.keys) {
      s.keys = std::make_unique<NameIndex>();
      s.keys->Reset(s.count);
      for (qsizetype i = from; i < s.count; ++i) {
        const ParsedLine p = ParseLine(TextOf(s.first + i));
        if (p.kind != ParsedLine::Key) continue;
        const FoldedName k(p.name);
        s.keys->AddFirst(k.Hash(), i,
                         [&](qsizetype other) { return FoldsTo(KeyOf(s, other), k.View()); });
      }
    }
    return s.keys->Find(name.Hash(),
                        [&](qsizetype i) { return FoldsTo(KeyOf(s, i), name.View()); });
  }

  // The value of a key, as a view into the parsed copy, or nothing when the key or its value is
  // missing.
  std::optional<QStringView> Value(const QString& section, const QString& key) {
    const qsizetype s = FindSection(section);
    if (s < 0) return std::nullopt;
    const std::optional<qsizetype> line = FindKey(s, key);
    if (!line) return std::nullopt;
    return ValueOf(ParseLine(TextOf(sections[std::size_t(s)].first + *line)));
  }
  static std::optional<QStringView> ValueOf(const ParsedLine& p) {
    if (!p.hasValue) return std::nullopt;
    return p.value.first(std::min(p.value.size(), qsizetype(kLongestProfileText)));
  }

  // A written line goes to `added`; the pieces may lie in `added` themselves.
  Line Added(QStringView a, QStringView b, QStringView c) {
    const qsizetype size = a.size() + b.size() + c.size();
    if (added.capacity() - added.size() < size) {
      QString grown;
      grown.reserve(std::max(2 * added.capacity(), added.size() + size));
      grown.append(added);
      a = Rebased(a, grown), b = Rebased(b, grown), c = Rebased(c, grown);
      added = std::move(grown);
    }
    const qsizetype start = added.size();
    added.append(a).append(b).append(c);
    return {~start, size};
  }
  // A view into `added` moved to the same place in its grown copy.
  QStringView Rebased(QStringView v, const QString& grown) const {
    const QChar* base = added.constData();
    if (v.isEmpty() || v.data() < base || v.data() >= base + added.size()) return v;
    return QStringView(grown).sliced(v.data() - base, v.size());
  }

  void ShiftSectionsAfter(qsizetype section, qsizetype by) {
    for (std::size_t i = std::size_t(section) + 1; i < sections.size(); ++i)
      sections[i].first += by;
  }

  void InsertLine(qsizetype section, qsizetype offset, Line line, const QString& key) {
    Section& s = sections[std::size_t(section)];
    lines.insert(lines.begin() + s.first + offset, line);
    ++s.count;
    ShiftSectionsAfter(section, 1);
    if (offset != s.count - 1) {
      s.keys.reset();  // the lines below moved
    } else if (s.keys) {
      const FoldedName k(key);
      s.keys->AddFirst(k.Hash(), offset,
                       [&](qsizetype other) { return FoldsTo(KeyOf(s, other), k.View()); });
    }
  }

  void EraseLine(qsizetype section, qsizetype offset) {
    Section& s = sections[std::size_t(section)];
    lines.erase(lines.begin() + s.first + offset);
    --s.count;
    ShiftSectionsAfter(section, -1);
    s.keys.reset();
  }

  void EraseSection(qsizetype section) {
    const Section& s = sections[std::size_t(section)];
    lines.erase(lines.begin() + s.first, lines.begin() + s.first + s.count);
    ShiftSectionsAfter(section, -s.count);
    sections.erase(sections.begin() + section);
    IndexSections();
  }
};

void TIniFile::Document::Parse(const QByteArray& file) {
  QByteArrayView body(file);
  encoding = Encoding::Windows1250;
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16LE, Encoding::Utf16BE}) {
    if (body.startsWith(ByteOrderMark(e))) {
      encoding = e;
      body = body.sliced(ByteOrderMark(e).size());
      break;
    }
  }
  bodyStart = file.size() - body.size();
  const bool wide = encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
  unit = wide ? 2 : 1;
  // A UTF-16 file cut at an odd byte keeps that byte at its very end, where nothing written after
  // it can be put out of step.
  oddTail.clear();
  if (wide && body.size() % 2 != 0) {
    oddTail = body.last(1).toByteArray();
    body.chop(1);
  }
  bytes = encoding == Encoding::Windows1250 ? QByteArray() : file;
  // Decoding the whole file at once is far cheaper than line by line. Where every byte or every
  // pair of bytes became one character, the lines of the text lie where the lines of the bytes
  // lie; otherwise (a UTF-8 file) each line is decoded on its own.
  if (encoding == Encoding::Windows1250) {
    DecodeWindows1250(body, SizedText(body.size()));
  } else {
    text = Decode(encoding, body);
  }
  aligned = text.size() * unit == body.size();
  added.clear();
  raw.clear();
  lines.clear();
  // The lines are counted ahead, so that the list of them is made once at its size.
  qsizetype lineEnds = CountByte(body, '\n');
  if (lineEnds == 0) lineEnds = CountByte(body, '\r');
  lines.reserve(std::size_t(lineEnds + 1));
  sections.clear();
  sections.push_back({});

  const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
  auto addLine = [&](qsizetype start, qsizetype size) {
    qsizetype first = start;
    while (first < start + size && IsBlank(chars[first])) ++first;
    // Only a line that starts with [ may be a header.
    if (first < start + size && chars[first] == u'[') {
      const ParsedLine p = ParseLine(QStringView(chars + start, size));
      if (p.kind == ParsedLine::Header)
        sections.push_back({qsizetype(lines.size()), 0, FoldedName(p.name).Hash(), nullptr});
    }
    lines.push_back({start, size});
    ++sections.back().count;
  };

  if (aligned) {
    const qsizetype end = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
      // Four characters at a time are passed over where none can end a line.
      while (i + 4 <= end && !MayHoldControl(chars + i)) i += 4;
      if (i == end) break;
      const char16_t c = chars[i];
      if (c > u'\r' || (c != u'\r' && c != u'\n')) continue;
      addLine(start, i - start);
      if (c == u'\r' && i + 1 < end && chars[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    if (start < end) addLine(start, end - start);
  } else {
    // The lines are found in the bytes, then decoded one by one into the text.
    auto unitAt = [&](qsizetype i) -> char16_t {
      if (!wide) return uchar(body[i]);
      const uchar a = uchar(body[i]), b = uchar(body[i + 1]);
      return encoding == Encoding::Utf16LE ? char16_t(a | b << 8) : char16_t(b | a << 8);
    };
    std::vector<RawLine> found;
    const qsizetype end = body.size() - body.size() % unit;
    qsizetype start = 0;
    auto addRaw = [&](qsizetype stop) { found.push_back({0, start, stop - start}); };
    for (qsizetype i = 0; i < end; i += unit) {
      const char16_t c = unitAt(i);
      if (c != u'\r' && c != u'\n') continue;
      addRaw(i);
      if (c == u'\r' && i + unit < end && unitAt(i + unit) == u'\n') i += unit;
      start = i + unit;
    }
    if (start < body.size()) addRaw(body.size());
    text.clear();
    for (RawLine& r : found) {
      r.textStart = text.size();
      text += Decode(encoding, body.sliced(r.byteStart, r.byteSize));
      r.byteStart += bodyStart;
    }
    chars = reinterpret_cast<const char16_t*>(text.constData());
    for (std::size_t i = 0; i < found.size(); ++i) {
      const qsizetype next = i + 1 < found.size() ? found[i + 1].textStart : text.size();
      addLine(found[i].textStart, next - found[i].textStart);
    }
    raw = std::move(found);
  }
  // A list kept from a longer file, or one that grew past the count (line ends of more than one
  // kind), holds no more than an eighth unused.
  if (lines.capacity() > lines.size() + lines.size() / 8 + 16) lines.shrink_to_fit();
  IndexSections();
}

std::optional<QByteArray> TIniFile::Document::EncodedWindows1250() const {
  qsizetype size = 0;
  for (const Line& line : lines) size += line.size + 2;
  QByteArray file(size, Qt::Uninitialized);
  char* out = file.data();
  for (const Line& line : lines) {
    if (!EncodeWindows1250(TextOf(line), out)) return std::nullopt;
    out += line.size;
    *out++ = '\r';
    *out++ = '\n';
  }
  return file;
}

bool TIniFile::Document::LayOutInPlace(qsizetype size) {
  // Lines read from the file keep their order in the text (no change moves one past another), and
  // each moves by the change in size of the lines before it. Those that move towards the start
  // are moved first, from the start on, and those that move towards the end then, from the end
  // on; so no line is written over a line that has yet to move. Lines written since go in last,
  // with every line end. A run of lines that lie two characters apart (a line end, or what was
  // there, which the line ends written last replace) and move by the same distance moves as one.
  if (!TextBufferFits(size)) return false;
  qsizetype previous = -1;
  for (const Line& line : lines) {
    if (line.start < 0) continue;
    if (line.start <= previous) return false;  // not in order: this cannot be done in place
    previous = line.start;
  }
  if (size > text.size()) text.resize(size);  // within its capacity: nothing moves
  char16_t* chars = reinterpret_cast<char16_t*>(text.data());
  struct Run {
    qsizetype from = 0, to = 0, size = -1;  // size -1: no run
  } run;
  auto moveRun = [&] {
    if (run.size >= 0 && run.to != run.from)
      std::memmove(chars + run.to, chars + run.from, std::size_t(run.size) * sizeof(char16_t));
    run = {};
  };

  qsizetype to = 0;
  for (const Line& line : lines) {
    if (line.start >= 0 && to <= line.start) {
      if (run.size >= 0 && line.start == run.from + run.size + 2 && to == run.to + run.size + 2) {
        run.size += 2 + line.size;
      } else {
        moveRun();
        run = {line.start, to, line.size};
      }
    } else {
      moveRun();
    }
    to += line.size + 2;
  }
  moveRun();
  to = size;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    to -= line->size + 2;
    if (line->start >= 0 && to > line->start) {
      if (run.size >= 0 && line->start + line->size + 2 == run.from &&
          to + line->size + 2 == run.to) {
        run = {line->start, to, run.size + 2 + line->size};
      } else {
        moveRun();
        run = {line->start, to, line->size};
      }
    } else {
      moveRun();
    }
  }
  moveRun();
  to = 0;
  for (const Line& line : lines) {
    if (line.start < 0) {
      const QStringView t = TextOf(line);
      std::copy(t.utf16(), t.utf16() + t.size(), chars + to);
    }
    to += line.size;
    chars[to++] = u'\r';
    chars[to++] = u'\n';
  }
  text.resize(size);
  return true;
}

void TIniFile::Document::Adopt(QByteArrayView written) {
  // The code page decodes byte for byte, so the text decoded is the text encoded: where the lines
  // cannot be laid out again in the text's own buffer, it is decoded anew.
  if (!LayOutInPlace(written.size())) DecodeWindows1250(written, SizedText(written.size()));
  // No line holds a line break (a write that would put one in is refused), so the written file
  // parses into exactly these lines.
  qsizetype start = 0;
  for (Line& line : lines) {
    line.start = start;
    start += line.size + 2;
  }
  added.clear();
}

QByteArray TIniFile::Document::Serialize() const {
  const QByteArray lineEnd = Encode(encoding, u"\r\n");
  QByteArray out = ByteOrderMark(encoding);
  out.reserve(bytes.size() + added.size() * unit);
  for (const Line& line : lines) {
    if (line.start < 0) {
      out += Encode(encoding, TextOf(line));
    } else if (aligned) {
      out += QByteArrayView(bytes).sliced(bodyStart + line.start * unit, line.size * unit);
    } else if (line.size > 0) {
      // The last line read that starts where this one does: any before it there are empty lines,
      // whose bytes are empty too.
      const auto r =
          std::partition_point(raw.begin(), raw.end(),
                               [&](const RawLine& l) { return l.textStart <= line.start; }) -
          1;
      out += QByteArrayView(bytes).sliced(r->byteStart, r->byteSize);
    }
    out += lineEnd;
  }
  out += oddTail;
  return out;
}

namespace {

std::uint64_t NewContentVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
TIniFile::~TIniFile() = default;

TIniFile::Document& TIniFile::Current(bool forBatch) const {
  if ((m_batchDepth > 0 || m_snapshotDepth > 0) && m_doc) return *m_doc;
  if (m_doc && m_doc->trusted && m_doc->stamp == StampOf(m_fileName)) return *m_doc;

  // The clock is read before the file, so that what is read is at least as new as this.
  const std::int64_t readAt = FileClockNowNs();
  FileRead read = ReadWholeFile(m_fileName);
  for (int attempt = 0; read.outcome == FileRead::Read && !read.steady && attempt < 3; ++attempt)
    read = ReadWholeFile(m_fileName);
  const bool same = m_doc && !m_doc->unreadable && read.outcome == FileRead::Read && read.steady &&
                    read.stamp == m_doc->stamp && m_doc->HoldsBytes(read.bytes);
  if (!same) {
    m_contentVersion = NewContentVersion();
    auto fresh = std::make_unique<Document>();
    if (m_doc && read.outcome == FileRead::Read) fresh->ReuseBuffersOf(*m_doc);
    m_doc = std::move(fresh);
    if (read.outcome == FileRead::Read) {
      m_doc->Parse(read.bytes);
      ++m_fileParses;
      // A file that kept changing while it was read gets a stamp that no file has, so the copy
      // is read again next time and no write goes over the file.
      if (read.steady) m_doc->stamp = read.stamp;
      m_doc->stamp.exists = true;
    }
    m_doc->unreadable = read.outcome == FileRead::Unreadable;
  }
  if (forBatch && read.outcome == FileRead::Read && m_doc->encoding == Encoding::Windows1250)
    m_doc->bytesRead = std::move(read.bytes);
  const FileStamp& stamp = m_doc->stamp;
  m_doc->trusted =
      !m_doc->unreadable && (read.outcome == FileRead::Missing ||
                             (read.steady && readAt - stamp.modifiedNs > kRacyWindowNs));
  return *m_doc;
}

bool TIniFile::StillAsRead(const Document& doc) const {
  if (StampOf(m_fileName) != doc.stamp) return false;
  if (doc.trusted) return true;
  return FileMatches(m_fileName, doc.FileSize(), [&](qsizetype offset, QByteArrayView piece) {
    return doc.HoldsPiece(offset, piece);
  });
}

bool TIniFile::Readable() const { return !Current().unreadable; }

qsizetype TIniFile::LineCount(const QString& section) const {
  Document& doc = Current();
  const qsizetype s = doc.FindSection(section);
  return s >= 0 ? doc.sections[std::size_t(s)].count - 1 : 0;
}

void TIniFile::Forget() const noexcept { m_doc.reset(); }

void TIniFile::ForEachKey(const QString& section, const KeyVisitor& visit) const {
  Document& doc = Current();
  const qsizetype s = doc.FindSection(section);
  if (s < 0) return;
  const Document::Section& sec = doc.sections[std::size_t(s)];
  for (qsizetype i = 1; i < sec.count; ++i) {
    const ParsedLine p = ParseLine(doc.TextOf(sec.first + i));
    if (p.kind == ParsedLine::Key) visit(p.name, Document::ValueOf(p));
  }
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const std::optional<QStringView> value = Current().Value(section, key);
  return value ? value->toString() : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const QStringView text = Current().Value(section, key).value_or(QStringView());
  bool ok = false;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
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

namespace {

// Text that would be read back differently, or break the lines around it, is never written.
bool BreaksLine(QStringView s) {
  return std::any_of(s.begin(), s.end(),
                     [](QChar c) { return c == u'\r' || c == u'\n' || c == QChar(0); });
}

}  // namespace

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QStringView stored = TrimLeadingBlanks(value);
  const QStringView trimmedKey = TrimBlanks(key);
  if (BreaksLine(section) || BreaksLine(key) || BreaksLine(stored) || key.contains(u'=') ||
      trimmedKey.startsWith(u'[') || trimmedKey.startsWith(u';'))
    throw EIniFileException(m_fileName);
  Document& doc = Current();
  if (!doc.CanStore(section) || !doc.CanStore(key) || !doc.CanStore(stored))
    throw EIniFileException(m_fileName);

  qsizetype s = doc.FindSection(section);
  if (s < 0) {
    s = qsizetype(doc.sections.size());
    const Document::Line header = doc.Added(u"[", section, u"]");
    doc.sections.push_back({qsizetype(doc.lines.size()), 1, FoldedName(section).Hash(), nullptr});
    doc.lines.push_back(header);
    doc.index.AddFirst(doc.sections.back().hash, s, [](qsizetype) { return false; });
  }
  const Document::Section& sec = doc.sections[std::size_t(s)];
  if (const std::optional<qsizetype> found = doc.FindKey(s, key)) {
    const qsizetype line = sec.first + *found;
    // The key keeps the spelling it has in the file.
    doc.lines[std::size_t(line)] = doc.Added(ParseLine(doc.TextOf(line)).name, u"=", stored);
  } else {
    // A new key goes after the last line of its section that is not blank.
    qsizetype at = sec.count;
    while (at > 1 && TrimBlanks(doc.TextOf(sec.first + at - 1)).isEmpty()) --at;
    doc.InsertLine(s, at, doc.Added(key, u"=", stored), key);
  }
  Changed();
}

void TIniFile::RewriteValues(const QString& section, const ValueRewrite& rewrite) {
  Document& doc = Current();
  const qsizetype s = doc.FindSection(section);
  if (s < 0) return;
  const qsizetype first = doc.sections[std::size_t(s)].first;
  const qsizetype count = doc.sections[std::size_t(s)].count;
  struct NewValue {
    qsizetype line;
    QString value;
  };
  std::vector<NewValue> rewritten;
  qsizetype room = 0;
  for (qsizetype i = first + 1; i < first + count; ++i) {
    const ParsedLine p = ParseLine(doc.TextOf(i));
    if (p.kind != ParsedLine::Key) continue;
    std::optional<QString> value = rewrite(p.name);
    if (!value) continue;
    const QStringView stored = TrimLeadingBlanks(*value);
    if (BreaksLine(stored) || !doc.CanStore(stored)) throw EIniFileException(m_fileName);
    room += p.name.size() + 1 + stored.size();
    rewritten.push_back({i, std::move(*value)});
  }
  if (rewritten.empty()) return;
  // The new lines go to the written text in one allocation, rather than in one per doubling.
  doc.added.reserve(doc.added.size() + room);
  for (const NewValue& r : rewritten) {
    doc.lines[std::size_t(r.line)] =
        doc.Added(ParseLine(doc.TextOf(r.line)).name, u"=", TrimLeadingBlanks(r.value));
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
  const qsizetype s = doc.FindSection(section);
  if (s < 0) return;
  doc.EraseSection(s);
  Changed();
}

void TIniFile::DeleteKey(const QString& section, const QString& key) noexcept {
  try {
    Document& doc = Current();
    const qsizetype s = doc.FindSection(section);
    if (s < 0) return;
    const std::optional<qsizetype> line = doc.FindKey(s, key);
    if (!line) return;
    doc.EraseLine(s, *line);
    Changed();
  } catch (const EIniFileException&) {
  }
}

void TIniFile::UpdateFile() noexcept {
  if (m_batchDepth == 0 && m_snapshotDepth == 0) Forget();
}

std::uint64_t TIniFile::ContentVersion() const {
  Current();
  return m_contentVersion;
}

void TIniFile::Changed() {
  m_contentVersion = NewContentVersion();
  if (m_batchDepth > 0) {
    m_batchDirty = true;
    return;
  }
  WriteOut();
}

void TIniFile::WriteOut() const {
  Document& doc = *m_doc;
  Replacement done;
  const bool windows1250 = doc.encoding == Encoding::Windows1250;
  QByteArray bytes;
  if (!doc.unreadable) {
    // Every line was decoded from the code page or checked to be held by it; should one not be,
    // the file is not written rather than written empty.
    std::optional<QByteArray> encoded = windows1250 ? doc.EncodedWindows1250() : doc.Serialize();
    if (encoded) {
      bytes = std::move(*encoded);
      done = ReplaceFile(m_fileName, bytes, [&] { return StillAsRead(doc); });
    }
  }
  if (done.outcome != Replacement::Replaced) {
    Forget();  // the parsed copy holds what did not reach the file
    if (done.outcome == Replacement::ChangedMeanwhile) throw EFileChangedMeanwhile(m_fileName);
    throw EIniFileException(m_fileName);
  }
  ++m_fileReplacements;
  if (!std::exchange(m_leftoversRemoved, true)) RemoveLeftovers(m_fileName);
  // The parsed copy becomes that of what was just written; until its time stamp can tell a later
  // change, the file is compared with it.
  doc.bytesRead.reset();  // of the file before
  if (windows1250) {
    doc.Adopt(bytes);
  } else {
    doc.Parse(bytes);
  }
  doc.stamp = done.stamp;
  doc.trusted = false;
}

TIniFile::Snapshot::Snapshot(const TIniFile& ini) : m_ini(ini) {
  if (m_ini.m_batchDepth == 0 && m_ini.m_snapshotDepth == 0) m_ini.Current();
  ++m_ini.m_snapshotDepth;
}

TIniFile::Snapshot::~Snapshot() { --m_ini.m_snapshotDepth; }

TIniFile::Batch::Batch(TIniFile& ini) : m_ini(ini) {
  if (m_ini.m_batchDepth == 0) {
    m_ini.Current(/*forBatch=*/true);
    m_ini.m_batchDirty = false;
    m_ini.m_batchAborted = false;
  }
  ++m_ini.m_batchDepth;
}

TIniFile::Batch::~Batch() {
  if (m_done) return;
  m_ini.m_batchAborted = true;
  // What the batch changed in the parsed copy never reached the file.
  if (--m_ini.m_batchDepth == 0) m_ini.Forget();
}

void TIniFile::Batch::Commit() {
  if (std::exchange(m_done, true)) return;  // committed already
  if (--m_ini.m_batchDepth > 0) return;
  const bool dirty = std::exchange(m_ini.m_batchDirty, false);
  if (m_ini.m_batchAborted) {
    // A nested batch failed: what it left half done is not written.
    m_ini.Forget();
    throw EIniFileException(m_ini.m_fileName);
  }
  if (dirty) m_ini.WriteOut();
  if (m_ini.m_doc) m_ini.m_doc->bytesRead.reset();
}
