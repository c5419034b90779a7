#include "store/ProfileFormat.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cctype>

QStringView TrimProfileBlanks(QStringView text) {
  qsizetype b = 0, e = text.size();
  while (b < e && IsProfileBlank(text[b])) ++b;
  while (e > b && IsProfileBlank(text[e - 1])) --e;
  return text.sliced(b, e - b);
}

QStringView TrimLeadingProfileBlanks(QStringView text) {
  qsizetype b = 0;
  while (b < text.size() && IsProfileBlank(text[b])) ++b;
  return text.sliced(b);
}

bool EnclosedInQuotes(QStringView value) {
  return value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
         value.back() == value.front();
}

ProfileLine ParseProfileLine(QStringView line) {
  const QStringView t = TrimProfileBlanks(line);
  if (t.isEmpty()) return {};
  if (t[0] == u';') return {ProfileLine::Comment, {}, {}, false};
  if (t[0] == u'[') {
    const qsizetype close = t.lastIndexOf(u']');
    if (close > 0)
      return {ProfileLine::Header, TrimProfileBlanks(t.sliced(1, close - 1)), {}, false};
  }
  const qsizetype eq = t.indexOf(u'=');
  if (eq < 0) return {ProfileLine::Key, t, {}, false};
  QStringView value = TrimLeadingProfileBlanks(t.sliced(eq + 1));
  if (EnclosedInQuotes(value)) value = value.sliced(1, value.size() - 2);
  return {ProfileLine::Key, TrimProfileBlanks(t.first(eq)), value, true};
}

bool BreaksProfileLine(QChar c) { return c == u'\r' || c == u'\n' || c == QChar(0); }

namespace {

bool HoldsLineBreak(QStringView text) {
  return std::any_of(text.begin(), text.end(), BreaksProfileLine);
}

}  // namespace

bool CanBeProfileSection(QStringView section) { return !HoldsLineBreak(section); }

bool CanBeProfileKey(QStringView key) {
  const QStringView trimmed = TrimProfileBlanks(key);
  return !HoldsLineBreak(key) && !key.contains(u'=') && !trimmed.startsWith(u'[') &&
         !trimmed.startsWith(u';');
}

QStringView StoredProfileValue(QStringView value) { return TrimLeadingProfileBlanks(value); }

bool CanBeProfileValue(QStringView value) { return !HoldsLineBreak(StoredProfileValue(value)); }

std::optional<int> ProfileInteger(QStringView text) {
  bool ok = false;
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    const QStringView digits = text.sliced(2);
    // toUInt accepts blanks and a sign, which a hexadecimal value may not have.
    for (QChar c : digits)
      if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'g')) return std::nullopt;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? std::optional<int>(static_cast<int>(value)) : std::nullopt;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!(c.unicode() >= '0' && c.unicode() <= '9') && !(i == 0 && (c == u'-' || c == u'+')))
      return std::nullopt;
  }
  const int value = text.toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {

// The characters of Windows-1250 (ASCII, Latin-1 and the Latin letters below U+0300, the
// punctuation between U+2000 and U+2130) fold by a table taken from Qt's own folding, one
// character to one, which spares an allocation per name at every read; a name with any other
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
  char16_t operator()(QChar c) const {
    const char16_t u = c.unicode();
    if (u < kLettersEnd) return m_folded[u];
    if (u >= kPunctuationStart && u < kPunctuationEnd)
      return m_folded[kLettersEnd + (u - kPunctuationStart)];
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

}  // namespace

FoldedName::FoldedName(QStringView name) {
  const QStringView t = TrimProfileBlanks(name);
  const FoldTable& fold = FoldTable::Get();
  m_units.resize(t.size());
  for (qsizetype i = 0; i < t.size(); ++i) {
    const char16_t folded = fold(t[i]);
    if (folded == kNotInTable) {
      const QString whole = FoldedByQt(t);
      m_units.resize(whole.size());
      std::copy_n(whole.utf16(), whole.size(), m_units.data());
      return;
    }
    m_units[i] = folded;
  }
}

std::uint32_t FoldedName::Hash() const { return std::uint32_t(qHash(View(), 0)); }

bool FoldsTo(QStringView name, QStringView folded) {
  const FoldTable& fold = FoldTable::Get();
  const qsizetype n = std::min(name.size(), folded.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t f = fold(name[i]);
    if (f == kNotInTable) return FoldedByQt(name) == folded;
    if (f != folded[i]) return false;
  }
  // Had the longer one a character that folds to two, it would be longer still.
  return name.size() == folded.size();
}

QString ProfileNameKey(const QString& name) { return FoldedName(name).View().toString(); }

bool HasProfileNameKey(QStringView name, QStringView key) {
  return FoldsTo(TrimProfileBlanks(name), key);
}
