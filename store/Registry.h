#pragma once
// The registry handle: the Run key of the machine, held open from start-up to the main window's
// close, and in it the autostart entry "Mivok" that starts the monitor program at log-on.

#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

class RunKey;

// "Failed to set data for '<value name>'".
class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(const QString& valueName);

 protected:
  struct Text {
    QString text;
  };
  explicit ERegistryException(const Text& message);
};

// The system could not start the monitor program from its path: said in Czech, since the user
// must move the program to another folder.
class EAutostartPathException : public ERegistryException {
 public:
  explicit EAutostartPathException(const QString& reason);
};

class TRegistry {
 public:
  TRegistry();  // the platform's Run key, not yet open
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Opens the Run key with full access, creating it if missing. A failure leaves no key open and
  // shows only when the entry is next set.
  bool OpenRunKey();
  // Sets the entry to the monitor program's full path; raises ERegistryException when no key is
  // open or the value cannot be written, EAutostartPathException when the path holds a character
  // that no entry can name the program with (the old entry then stays as it was).
  void SetAutostartEntry(const QString& monitorPath);
  // Why no entry could start the monitor program from this path, in Czech; none when one can. The
  // settings dialog asks before it saves anything, so that a refusal leaves everything as it was.
  std::optional<QString> AutostartPathRefusal(const QString& monitorPath) const;
  // Whether the entry was there, or could be removed, is not told.
  void RemoveAutostartEntry() noexcept;
  void CloseKey() noexcept;

 private:
  std::unique_ptr<RunKey> m_key;
};
