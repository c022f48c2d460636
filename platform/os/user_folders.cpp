/*
 * Finds the user's base folders from the environment, without creating or checking them.
 */
#include "platform/os/user_folders.h"

#include <cstdlib>

namespace vdz {

std::string UserFolders::state()
{
    return base("XDG_STATE_HOME", "/.local/state");
}

std::string UserFolders::data()
{
    return base("XDG_DATA_HOME", "/.local/share");
}

std::string UserFolders::base(const char* variable, const char* underHome)
{
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored, like an unset one, and the place under HOME is used.
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + underHome;
}

}  // namespace vdz
