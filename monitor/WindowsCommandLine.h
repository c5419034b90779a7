#pragma once
// A Windows program receives its arguments as one line of text, which its C runtime (or
// CommandLineToArgvW) splits again. This is the line that splits back into exactly the arguments
// given, whatever blanks, quotes and backslashes they hold.

#include <QString>
#include <QStringList>

// program: a path, which Windows never lets hold a quote; it is quoted whole.
QString WindowsCommandLine(const QString& program, const QStringList& arguments);
