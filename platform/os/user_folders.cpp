/*
 * Builds base folder paths from the environment and looks up, checks or creates folders for the
 * effective user; only makePrivate() changes the disk.
 */
#include "platform/os/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    // An empty value fails this test as well and counts as unset.
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + underHome;
}

std::optional<std::string> UserFolders::listedHome()
{
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
        return std::string(user->pw_dir);
    return std::nullopt;
}

bool UserFolders::ownAndWritable(const std::filesystem::path& folder)
{
    struct stat status {};
    // AT_EACCESS asks for the effective user, the same one the owner is compared with.
    return ::stat(folder.c_str(), &status) == 0 && status.st_uid == ::geteuid()
        && ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

void UserFolders::makePrivate(const std::filesystem::path& folder)
{
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        // For /a/b the calls are /, /a, /a/b; EEXIST passes over those already there.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            break;
    }
}

}  // namespace vdz
