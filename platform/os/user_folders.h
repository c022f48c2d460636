#pragma once

#include <string>

namespace vdz {

// The user's base folders as the XDG rule gives them: the variable when it
// holds an absolute path (a relative one is invalid and ignored), else the
// folder under HOME.
class UserFolders {
public:
    static std::string state();  // $XDG_STATE_HOME or ~/.local/state
    static std::string data();   // $XDG_DATA_HOME or ~/.local/share

private:
    static std::string base(const char* variable, const char* underHome);
};

}  // namespace vdz
