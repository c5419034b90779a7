#include "store/TIniFile.h"

#include <atomic>
#include <utility>

#include "store/DiskFile.h"

namespace {

// A file changed less than this long before it was read may change again within the same
// time stamp, so its parsed copy is not trusted (coarse file-system clocks tick in milliseconds,
// FAT in two seconds).
constexpr std::int64_t kRacyWindowNs = 3'000'000'000;

std::uint64_t NewContentVersion() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

EIniFileException::EIniFileException(const QString& fileName)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName).toStdString()) {}

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}
TIniFile::~TIniFile() = default;

ProfileDocument& TIniFile::Current() const {
  if ((m_batchDepth > 0 || m_snapshotDepth > 0) && m_doc) return *m_doc;
  if (m_doc && m_trusted && m_stamp == StampOf(m_fileName)) return *m_doc;

  // The clock is read before the file, so that what is read is at least as new as this.
  const std::int64_t readAt = FileClockNowNs();
  FileRead read = ReadWholeFile(m_fileName);
  for (int attempt = 0; read.outcome == FileRead::Read && !read.steady && attempt < 3; ++attempt)
    read = ReadWholeFile(m_fileName);
  const bool same = m_doc && !m_unreadable && read.outcome == FileRead::Read && read.steady &&
                    read.stamp == m_stamp && m_doc->HoldsFile(read.bytes);
  if (!same) {
    m_contentVersion = NewContentVersion();
    m_doc = std::make_unique<ProfileDocument>(read.bytes);
    if (read.outcome == FileRead::Read) ++m_fileParses;
    // A file that kept changing while it was read gets a stamp that no file has, so the copy is
    // read again next time and no write goes over the file.
    m_stamp = read.steady ? read.stamp : FileStamp{};
    m_stamp.exists = read.outcome == FileRead::Read;
    m_unreadable = read.outcome == FileRead::Unreadable;
  }
  m_trusted = !m_unreadable && (read.outcome == FileRead::Missing ||
                                (read.steady && readAt - m_stamp.modifiedNs > kRacyWindowNs));
  return *m_doc;
}

bool TIniFile::StillAsRead() const {
  if (StampOf(m_fileName) != m_stamp) return false;
  if (m_trusted) return true;
  return FileMatches(m_fileName, m_doc->FileSize(), [&](qsizetype offset, QByteArrayView piece) {
    return m_doc->HoldsPiece(offset, piece);
  });
}

bool TIniFile::Readable() const {
  Current();
  return !m_unreadable;
}

void TIniFile::Forget() const noexcept { m_doc.reset(); }

qsizetype TIniFile::LineCount(const QString& section) const { return Current().LineCount(section); }

void TIniFile::ForEachKey(const QString& section, const KeyVisitor& visit) const {
  Current().ForEachKey(section, visit);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const std::optional<QStringView> value = Current().Value(section, key);
  return value ? value->toString() : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  return ProfileInteger(Current().Value(section, key).value_or(QStringView())).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Text that would be read back otherwise, or break the lines around it, is never written.
  if (!CanBeProfileSection(section) || !CanBeProfileKey(key) || !CanBeProfileValue(value))
    throw EIniFileException(m_fileName);
  ProfileDocument& doc = Current();
  if (!doc.CanStore(section) || !doc.CanStore(key) || !doc.CanStore(StoredProfileValue(value)))
    throw EIniFileException(m_fileName);
  doc.SetValue(section, key, value);
  Changed();
}

void TIniFile::RewriteValues(const QString& section, const ValueRewrite& rewrite) {
  switch (Current().RewriteValues(section, rewrite)) {
    case ProfileDocument::Rewritten::Nothing:
      return;
    case ProfileDocument::Rewritten::Some:
      Changed();
      return;
    case ProfileDocument::Rewritten::Refused:
      throw EIniFileException(m_fileName);
  }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::EraseSection(const QString& section) {
  if (Current().EraseSection(section)) Changed();
}

void TIniFile::DeleteKey(const QString& section, const QString& key) noexcept {
  try {
    if (Current().DeleteKey(section, key)) Changed();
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

void TIniFile::WriteOut() {
  Replacement done;
  std::optional<QByteArray> bytes;
  // A file that could not be read is never written over; a line the encoding cannot hold is never
  // written as something else.
  if (!m_unreadable) bytes = m_doc->Serialize();
  if (bytes) done = ReplaceFile(m_fileName, *bytes, [&] { return StillAsRead(); });
  if (done.outcome != Replacement::Replaced) {
    Forget();  // the parsed copy holds what did not reach the file
    if (done.outcome == Replacement::ChangedMeanwhile) throw EFileChangedMeanwhile(m_fileName);
    throw EIniFileException(m_fileName);
  }
  ++m_fileReplacements;
  if (!std::exchange(m_leftoversRemoved, true)) RemoveLeftovers(m_fileName);
  // The parsed copy becomes that of the file just written; until its time stamp can tell a later
  // change, the file is compared with it.
  m_doc->Written(*bytes);
  m_stamp = done.stamp;
  m_trusted = false;
}

TIniFile::Snapshot::Snapshot(const TIniFile& ini) : m_ini(ini) {
  if (m_ini.m_batchDepth == 0 && m_ini.m_snapshotDepth == 0) m_ini.Current();
  ++m_ini.m_snapshotDepth;
}

TIniFile::Snapshot::~Snapshot() { --m_ini.m_snapshotDepth; }

TIniFile::Batch::Batch(TIniFile& ini) : m_ini(ini) {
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
}
