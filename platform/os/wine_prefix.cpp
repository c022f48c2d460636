/*
 * Names the catalog's own Wine prefix and answers whether the user chose another and whether a
 * prefix is already made.
 */
#include "platform/os/wine_prefix.h"

#include "platform/os/user_folders.h"

#include <unistd.h>

#include <cstdlib>

namespace vdz {

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string WinePrefix::ours()
{
    return UserFolders::data() + "/vadodozav/wine";
}

// An empty WINEPREFIX counts as unset, as it does in WineFallback's environment.
bool WinePrefix::chosenByUser()
{
    return !variable("WINEPREFIX").empty();
}

bool WinePrefix::made(const std::string& prefix)
{
    return ::access((prefix + "/system.reg").c_str(), F_OK) == 0;
}

}  // namespace vdz
