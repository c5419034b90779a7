#pragma once
// A profile file parsed: its text decoded in one piece, its lines as places in that text, grouped
// into sections. A read asks for the first section of a name, as the profile services do, and in
// it for the first key of a name. Edits change the list of lines; the file they make is
// Serialize()'s. Nothing here touches the disk.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ProfileDocument {
 public:
  enum class Encoding { Windows1250, Utf8, Utf16LE, Utf16BE };

  // The file's bytes; none for a missing file. A byte-order mark chooses UTF-8 or UTF-16, and
  // anything else is Windows-1250.
  explicit ProfileDocument(QByteArrayView file = {});

  // The value of the first key of the name in the first section of the name, cut to the longest
  // text a read gives; nothing when the section, the key or its "=" is missing.
  std::optional<QStringView> Value(QStringView section, QStringView key) const;
  // Every key line of the first section of the name, in the file's order, with its value as Value
  // gives it.
  using KeyVisitor = std::function<void(QStringView key, std::optional<QStringView> value)>;
  void ForEachKey(QStringView section, const KeyVisitor& visit) const;
  // The lines below the header of the first section of the name; 0 when there is none.
  qsizetype LineCount(QStringView section) const;

  // Whether the file's encoding has every character of the text.
  bool CanStore(QStringView text) const;
  // The edits take texts that the format's rules and CanStore accept.
  void SetValue(QStringView section, QStringView key, QStringView value);
  // Each key line of the section gets the value `rewrite` gives for its key; a line it gives
  // nothing for stays. Nothing is changed unless every new value can be stored.
  using ValueRewrite = std::function<std::optional<QString>(QStringView key)>;
  enum class Rewritten { Nothing, Some, Refused };
  Rewritten RewriteValues(QStringView section, const ValueRewrite& rewrite);
  bool EraseSection(QStringView section);  // false when there is none
  bool DeleteKey(QStringView section, QStringView key);

  // The file of every line with CR LF after it, in the encoding read; the lines not changed keep
  // their bytes. Nothing when a line holds a character the encoding has no bytes for.
  std::optional<QByteArray> Serialize() const;
  // Makes this the document read from `file`, which Serialize() gave and which was just written.
  void Written(QByteArrayView file);
  // Whether the bytes are those the document was read from, or a piece of them at `offset`: the
  // edits since do not count.
  bool HoldsFile(QByteArrayView file) const;
  bool HoldsPiece(qsizetype offset, QByteArrayView piece) const;
  qsizetype FileSize() const;

 private:
  // A line's text without its line end. Lines read lie in the text as the file had them, in its
  // order; a line written since lies in the written text, at `start` less the size of the text
  // read, so that the text read stays the file's and grows no copy of itself.
  struct Line {
    qsizetype start = 0;
    qsizetype size = 0;
  };
  struct Section {
    qsizetype first = 0;     // its first line: the header, except in the nameless first section
    qsizetype count = 0;     // its lines, the header included
    std::uint32_t hash = 0;  // of its name's matching form; kept for the index to be remade
  };
  // Where the bytes of a line read from a UTF-8 or UTF-16 file lie in the file.
  struct ReadLine {
    qsizetype textStart;
    qsizetype byteStart;
    qsizetype byteSize;
  };

  void ParseWindows1250(QByteArrayView body);
  void ParseUnicode(QByteArrayView body);
  void AddLine(qsizetype start, qsizetype size);
  void IndexSections();
  void AddToIndex(std::uint32_t section);

  QStringView TextOf(const Line& line) const {
    return WasRead(line) ? QStringView(m_text).sliced(line.start, line.size)
                         : QStringView(m_written).sliced(line.start - m_readSize, line.size);
  }
  QStringView TextOf(qsizetype line) const { return TextOf(m_lines[std::size_t(line)]); }
  bool WasRead(const Line& line) const { return line.start < m_readSize; }
  qsizetype FindSection(QStringView name) const;
  std::optional<qsizetype> FindKey(qsizetype section, QStringView key) const;
  Line Append(QStringView a, QStringView b, QStringView c);
  void InsertLine(qsizetype section, qsizetype offset, Line line);
  void ShiftSectionsAfter(qsizetype section, qsizetype by);

  Encoding m_encoding = Encoding::Windows1250;
  QString m_text;
  qsizetype m_readSize = 0;
  QString m_written;
  // A UTF-8 or UTF-16 file as read, as a line may not come back byte for byte from its text.
  QByteArray m_bytes;
  std::vector<ReadLine> m_readLines;
  QByteArray m_oddTail;  // the last byte of a UTF-16 file cut at an odd byte
  std::vector<Line> m_lines;
  std::vector<Section> m_sections = std::vector<Section>(1);  // [0]: the lines before any header
  // The named sections' numbers, placed by their hash in an open-addressed table at most half
  // full; 0, the nameless first section's, marks a free place. A name's sections are added in the
  // file's order and so lie along its probe in that order: of the sections of one name, the first
  // is found first.
  std::vector<std::uint32_t> m_index;
};
