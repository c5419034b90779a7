#pragma once
// The user a headless desktop of a test runs as: the unprivileged nobody when the test runs as
// root, as a desktop user would run it; anyone else runs it as themselves.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The command as that user.
QStringList AsUser(const QStringList& command);
// Gives the file to that user.
bool GiveToUser(const QString& path);
// What a program in that user's headless Wayland session sees: the path, the home and runtime
// folders given, and the compositor's first socket; nothing of the test's own session.
QProcessEnvironment WaylandSessionEnvironment(const QString& home, const QString& runtime);
