#pragma once
// Whether this session lets the monitor program watch the pointer over other programs' windows.

#include <QString>
#include <optional>

// The message to log and show before ending, or nothing when the session serves.
std::optional<QString> SessionRefusal();
