#pragma once
// The monitor program runs unseen, so what goes wrong goes to the system log, never to a box in
// the user's way.

#include <QString>

void LogToSystem(const QString& message);
