#pragma once
// Who makes the program and where to reach them: the help window shows the authorship line and
// the two links under its text, the about window the same line broken in two. Change them here.

#include <QString>
#include <QStringList>

// The authorship line, in the two parts where the about window breaks it.
inline QStringList AuthorshipLines() {
  return {QStringLiteral("Copyright © 2026"), QStringLiteral("tým projektu Mivok")};
}
inline QString AuthorshipLine() { return AuthorshipLines().join(' '); }

inline QString MailAddress() { return QStringLiteral("mivok@example.org"); }
// Without a scheme: the web link puts "http://" before it.
inline QString WebAddress() { return QStringLiteral("mivok.example.org"); }
