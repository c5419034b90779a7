#pragma once
// Whether the window system can be reached at all, asked before the application is made: Qt
// would end the program with its own English words.

#include <QString>
#include <optional>

// A Wayland session, with or without XWayland beside it.
bool WaylandSession();

// The message to log and show before ending, or nothing when the window system can be reached.
std::optional<QString> DisplayRefusal();
