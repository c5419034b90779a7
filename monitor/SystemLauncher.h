#pragma once
// The system's own way to start a field's program and to open a file. Some failures show only
// after the start (an opener that finds no application for the file): those come as Failed.

#include <QObject>
#include <memory>

#include "monitor/ProgramStart.h"

class SystemLauncher : public QObject, public Launcher {
  Q_OBJECT
 public:
  // The field that the starts from now on are for, to name it in a later failure.
  void SetField(const QString& name) { m_field = name; }

 signals:
  // A file did not open after all; the message names the field, the file and why.
  void Failed(const QString& message);

 protected:
  QString m_field;
};

std::unique_ptr<SystemLauncher> MakeSystemLauncher();
