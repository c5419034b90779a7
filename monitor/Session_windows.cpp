#include "monitor/Session.h"

// Every desktop session of Windows gives its programs the pointer's position over any window.
std::optional<QString> SessionRefusal() { return std::nullopt; }

// The desktop is there before any program of the user's runs.
std::optional<QString> DisplayRefusal() { return std::nullopt; }
