#pragma once
// Small helpers for tests that look at the bytes of a profile file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void PutFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// Lines joined with CR LF, each line ended, as the layer writes them; text in Windows-1250.
QByteArray CrLfLines1250(std::initializer_list<const char*> utf8Lines);
