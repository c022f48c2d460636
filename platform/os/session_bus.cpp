#include "platform/os/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace vdz {

bool SessionBus::keepFromLaunching()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return false;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0
        && S_ISSOCK(status.st_mode))
        return false;
    // /dev/null is no socket and nobody can make it one: a connection there
    // fails at once.
    return ::setenv("DBUS_SESSION_BUS_ADDRESS", kNowhere, 1) == 0;
}

}  // namespace vdz
