#include "platform/os/system_log.h"

#include <syslog.h>

namespace vdz {

void SystemLog::warn(const std::string& line)
{
    // LOG_PERROR: the same line on standard error too.
    ::openlog("vadodozav", LOG_PERROR, LOG_USER);
    ::syslog(LOG_WARNING, "%s", line.c_str());
    ::closelog();
}

}  // namespace vdz
