#pragma once
// The registry handle: the Run key of the machine, held open from start-up to the main window's
// close, and in it the autostart entry "Mivok" that starts the monitor program at log-on.

#include <QString>
#include <memory>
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

// The system cannot start a program whose path holds this character: said in Czech, since the
// user must move the program to a folder without it.
class EAutostartPathException : public ERegistryException {
 public:
  EAutostartPathException(const QString& path, QChar character);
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
  // Whether the entry was there, or could be removed, is not told.
  void RemoveAutostartEntry() noexcept;
  void CloseKey() noexcept;

 private:
  std::unique_ptr<RunKey> m_key;
};
