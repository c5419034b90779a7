#pragma once
// Whether this session lets the monitor program watch the pointer over other programs' windows.

#include <QString>
#include <optional>

// The message to log and show before ending, or nothing when the session serves.
std::optional<QString> SessionRefusal();

// Whether the window system can be reached at all, asked before the application is made: Qt
// would end the program with its own English words. The message to log and show before ending,
// or nothing when it can.
std::optional<QString> DisplayRefusal();
