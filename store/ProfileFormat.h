#pragma once
// The rules of the profile (INI) format, as the Windows profile services apply them and so as the
// monitor program reads MV.pol and MV.dat: what a line is, the blanks and quotes a reader takes
// off, what a name or a value may hold, and when two names are the same. The windows ask here
// instead of stating a rule again.

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>
#include <optional>

// The longest text a read gives back; the rest of a longer value is cut off.
inline constexpr int kLongestProfileText = 2047;

// A blank is trimmed from both ends of a line, a section name and a key, and from the front of a
// value.
// Inline, as it is asked at the front of every line read.
inline bool IsProfileBlank(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}
QStringView TrimProfileBlanks(QStringView text);
QStringView TrimLeadingProfileBlanks(QStringView text);

// One line of the file as a reader sees it.
struct ProfileLine {
  enum Kind { Blank, Comment, Header, Key } kind = Blank;
  QStringView name;   // section name of a header, key name of a key line, both trimmed
  QStringView value;  // the value of a key line, without its leading blanks and enclosing quotes
  bool hasValue = false;  // a key line without "=" has none
};
ProfileLine ParseProfileLine(QStringView line);

// Whether a reader takes the first and last character of the value off as its quotes.
bool EnclosedInQuotes(QStringView value);

// CR and LF would end the line, NUL cut it short; a text with one cannot be written.
bool BreaksProfileLine(QChar c);
bool CanBeProfileSection(QStringView section);
// A key is read back as the key of its line: no "=", and nothing that makes a header or a comment.
bool CanBeProfileKey(QStringView key);
// A value is written without its leading blanks, which a reader would drop.
QStringView StoredProfileValue(QStringView value);
bool CanBeProfileValue(QStringView value);

// The integer that ReadInteger reads from a value: "0x" or "0X" and hexadecimal digits, or a
// signed decimal; nothing for any other text or one out of the range of 32 bits.
std::optional<int> ProfileInteger(QStringView value);

// Names match trimmed of blanks and case-folded, as QString::toCaseFolded() folds them.
// A name in that matching form, held on the stack, as names are matched at every read.
class FoldedName {
 public:
  explicit FoldedName(QStringView name);
  QStringView View() const { return QStringView(m_units.data(), m_units.size()); }
  std::uint32_t Hash() const;

 private:
  QVarLengthArray<char16_t, 64> m_units;
};
// Whether a name, already trimmed, has the matching form `folded`, without folding a copy of it.
bool FoldsTo(QStringView name, QStringView folded);
// The matching form as a text. Two names with the same form name the same section.
QString ProfileNameKey(const QString& name);
// Whether the name has the matching form `key` that ProfileNameKey gave.
bool HasProfileNameKey(QStringView name, QStringView key);
