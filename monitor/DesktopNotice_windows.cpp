#include "monitor/DesktopNotice.h"

// Windows shows a program's notices from its icon in the notification area, which the monitor
// program always has there: no other service.
bool ShowDesktopNotice(const QString&) { return false; }
