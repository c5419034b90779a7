#include <syslog.h>

#include "monitor/SystemLog.h"

void LogToSystem(const QString& message) {
  static const bool opened = [] {
    // LOG_PERROR: started from a terminal, the user sees the message there too.
    openlog("MV", LOG_PID | LOG_PERROR, LOG_USER);
    return true;
  }();
  Q_UNUSED(opened);
  syslog(LOG_WARNING, "%s", message.toUtf8().constData());
}
