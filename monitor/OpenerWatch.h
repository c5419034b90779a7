#pragma once
// The desktop's opener (xdg-open) ends with an error when no application opens the file; started
// detached, that error would go unseen. This launcher keeps an opener as its child until it ends,
// to tell such a failure, and hands every other program on to the launcher it wraps.

#include <QObject>

#include "monitor/ProgramStart.h"

class OpenerWatch final : public QObject, public Launcher {
  Q_OBJECT
 public:
  explicit OpenerWatch(Launcher& others) : m_others(others) {}

  // The field that the openers started from now on open files for, to name it in a failure.
  void SetField(const QString& name) { m_field = name; }
  bool StartDetached(const LaunchCommand& command) override;

 signals:
  // An opener ended without opening the file; the message names the field, the file and why.
  void Failed(const QString& message);

 private:
  Launcher& m_others;
  QString m_field;
};
