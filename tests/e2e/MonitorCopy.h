#pragma once
// The monitor program MV beside a copy of MVsetup, as a user runs the two from one folder: it
// reads the fields that MVsetup wrote there, and the fields' programs it starts say so in a log.

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/e2e/MVsetupCopy.h"

class MonitorCopy {
 public:
  // Puts MV and a program for the fields into the folder of `setup`.
  explicit MonitorCopy(MVsetupCopy& setup);
  // Ends MV.
  ~MonitorCopy();
  MonitorCopy(const MonitorCopy&) = delete;
  MonitorCopy& operator=(const MonitorCopy&) = delete;

  // A field's program that, started, logs the word.
  QString LoggingProgram(const QString& word) const;

  // Starts MV with the pointer resting in a field that logs, and returns once MV has started that
  // field's program: from then on MV follows the pointer. MV starts a program once the pointer has
  // rested in its field for a short dwell time.
  void Start(QPoint inAField);
  // The pointer moved into another field, as a mouse moves it; returns the word of the program MV
  // started for it.
  QString StartedAt(QPoint inAnotherField);
  // What MV printed so far.
  QString Output();

 private:
  QStringList Logged() const;
  void WaitForLogLines(qsizetype count, const QString& what);
  QString FolderPath(const QString& name) const;

  MVsetupCopy& m_setup;
  QProcess m_monitor;
};
