#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// Which folder holds the options file. Beside the executable when a file is
// already there or the folder can be written (a portable install); otherwise,
// for a system install, the user's own $XDG_CONFIG_HOME/vadodozav
// (~/.config/vadodozav when unset).
class OptionsLocation {
public:
    struct Inputs {
        std::filesystem::path programDir;
        bool fileBesideProgram = false;  // an options file in any letter case
        bool programDirWritable = false;
        std::optional<std::string> xdgConfigHome;  // nullopt: unset
        std::optional<std::string> home;
    };

    // The rule alone, over what start-up found.
    static std::filesystem::path choose(const Inputs& inputs);

    // Looks at programDir, chooses, and creates the chosen folder (with its
    // parents) when it is not the program's own. A folder that cannot be made
    // is still returned: opening the file there then reports why.
    static std::filesystem::path prepare(const std::filesystem::path& programDir, const char* xdgConfigHome,
                                         const char* home);
};

}  // namespace vdz
