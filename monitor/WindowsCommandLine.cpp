#include "monitor/WindowsCommandLine.h"

#include <QRegularExpression>

namespace {

// Backslashes are plain characters except right before a quote, where each pair stands for one
// backslash and an odd one makes the quote a character.
QString Quoted(const QString& argument) {
  if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \t\n\v\"]"))))
    return argument;
  QString quoted = QStringLiteral("\"");
  qsizetype backslashes = 0;
  for (const QChar c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') backslashes = backslashes * 2 + 1;
    quoted += QString(backslashes, u'\\') + c;
    backslashes = 0;
  }
  // The closing quote must not be taken for a character.
  return quoted + QString(backslashes * 2, u'\\') + u'"';
}

}  // namespace

QString WindowsCommandLine(const QString& program, const QStringList& arguments) {
  // The program's name is split by quotes alone, without the rules for backslashes.
  QString line = u'"' + program + u'"';
  for (const QString& argument : arguments) line += u' ' + Quoted(argument);
  return line;
}
