#include "monitor/Session.h"

// The desktop is there before any program of the user's runs.
std::optional<QString> DisplayRefusal() { return std::nullopt; }
