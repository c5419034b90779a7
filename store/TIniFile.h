#pragma once
// Profile (INI) file handle: the reader and writer of MV.pol and MV.dat, laid out the way the
// Windows profile services lay them out, because the monitor program reads them through those.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "store/FileStamp.h"
#include "store/ProfileDocument.h"
#include "store/ProfileFormat.h"

// The write error: "Unable to write to <file name>".
class EIniFileException : public std::runtime_error {
 public:
  explicit EIniFileException(const QString& fileName);
};

// The write error of a change refused because the file is no longer the one that was read: another
// program changed it in the meantime.
class EFileChangedMeanwhile : public EIniFileException {
 public:
  using EIniFileException::EIniFileException;
};

class TIniFile {
 public:
  explicit TIniFile(QString fileName);  // records the path; touches no file
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const QString& FileName() const { return m_fileName; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  // Every key line of the first section of the name, in the file's order: the key's name trimmed
  // of blanks, and its value as ReadString gives it, nothing for a line without "=". A key that
  // stands twice is visited twice; reads by name give the first. For a run of reads over a whole
  // section, with no look-up per key. The views last until the visitor returns; within a snapshot
  // in which nothing is written, until the snapshot ends.
  using KeyVisitor = ProfileDocument::KeyVisitor;
  void ForEachKey(const QString& section, const KeyVisitor& visit) const;
  // How many lines the first section of the name holds below its header, blank lines and
  // comments included; 0 when there is none.
  qsizetype LineCount(const QString& section) const;

  // False when the file exists but cannot be read (no permission, an I/O error). Its reads then
  // give their defaults, as for a missing file, and every write to it fails, so that nothing the
  // file holds is written over.
  bool Readable() const;

  // Each raises EIniFileException when the file cannot be written or the text cannot be stored,
  // and EFileChangedMeanwhile when another program changed the file since it was read (in a
  // batch: since the batch began). A failed write leaves the file as it was.
  void WriteString(const QString& section, const QString& key, const QString& value);
  // Gives every key line of the first section of the name the value `rewrite` gives for its key
  // (trimmed, as ForEachKey gives it), in one walk over the section and without a look-up per key;
  // a line it gives nothing for stays. Each line keeps its key's spelling, as with WriteString.
  // Every new value is checked before any is written, so either all are written or none.
  // `rewrite` may not use this handle.
  using ValueRewrite = ProfileDocument::ValueRewrite;
  void RewriteValues(const QString& section, const ValueRewrite& rewrite);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void EraseSection(const QString& section);
  // Report nothing.
  void DeleteKey(const QString& section, const QString& key) noexcept;
  void UpdateFile() noexcept;

  // How many times this handle has replaced its file on disk, and how many times it has read it
  // and parsed it anew (not counting the reads that found it as the parsed copy holds it).
  std::uint64_t FileReplacements() const { return m_fileReplacements; }
  std::uint64_t FileParses() const { return m_fileParses; }
  // A number that changes whenever the reads may give something new: the file read anew, or a
  // write. No two handles share one, so a copy of what was read can be kept under it.
  std::uint64_t ContentVersion() const;

  // One state of the file for a run of reads: every read inside sees the file as it was when the
  // outermost snapshot or batch began, and the disk is looked at once. It writes nothing, so it
  // needs no commit and its end, early or through an exception, can make no save fail.
  class Snapshot {
   public:
    explicit Snapshot(const TIniFile& ini);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

   private:
    const TIniFile& m_ini;
  };

  // One operation, one replacement: within a batch, writes go to an in-memory copy that reads in
  // the same batch see, and Commit() writes the file in one atomic replacement. A batch that ends
  // without Commit() (an exception on the way) leaves the file as it was. Batches nest; only the
  // outermost one writes, and not at all when a nested one ended without its Commit().
  class Batch {
   public:
    explicit Batch(TIniFile& ini);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void Commit();  // raises EIniFileException when the replacement fails

   private:
    TIniFile& m_ini;
    bool m_done = false;
  };

 private:
  // The parsed file, read anew unless provably unchanged; within a snapshot or a batch, the one
  // it began with.
  ProfileDocument& Current() const;
  void Changed();  // writes the file now unless a batch holds the change
  void WriteOut();
  bool StillAsRead() const;  // whether the file on disk is still the one the copy was read from
  void Forget() const noexcept;

  QString m_fileName;
  mutable std::unique_ptr<ProfileDocument> m_doc;
  mutable FileStamp m_stamp;  // of the file the copy was read from or last written to
  // The file exists but could not be read: the copy is empty, and it is never written.
  mutable bool m_unreadable = false;
  // Whether the time stamp alone tells any later change of the file. Until it does (a file changed
  // within a coarse clock's tick of being read), the file is compared with what was read.
  mutable bool m_trusted = false;
  mutable int m_snapshotDepth = 0;
  int m_batchDepth = 0;
  bool m_batchDirty = false;
  bool m_batchAborted = false;
  std::uint64_t m_fileReplacements = 0;
  mutable std::uint64_t m_fileParses = 0;
  mutable std::uint64_t m_contentVersion = 0;
  bool m_leftoversRemoved = false;  // once a handle has written, not at every write
};
