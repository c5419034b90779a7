#pragma once
// A message to the user from a program that has no window of its own, through the desktop's
// notification service.

#include <QString>

// Shows the message titled "Mivok"; false when the desktop has no notification service.
bool ShowDesktopNotice(const QString& message);
