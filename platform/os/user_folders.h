#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// The user's base folders as the XDG rule gives them: the variable when it
// holds an absolute path (a relative one is invalid and ignored), else the
// folder under HOME.
class UserFolders {
public:
    static std::string state();  // $XDG_STATE_HOME or ~/.local/state
    static std::string data();   // $XDG_DATA_HOME or ~/.local/share

    // The home the system's user list gives the user, for a start with HOME cleared.
    static std::optional<std::string> listedHome();
    // The folder is the user's own and the user may write in it.
    static bool ownAndWritable(const std::filesystem::path& folder);
    // Makes each missing folder of the path private to the user, whatever the
    // umask; stops at the first that cannot be made.
    static void makePrivate(const std::filesystem::path& folder);

private:
    static std::string base(const char* variable, const char* underHome);
};

}  // namespace vdz
