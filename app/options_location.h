#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// Which folder holds the options file. Beside the executable only for a
// portable copy: a file is already there, or the folder is the user's own.
// A system folder (where packages install, root's own) is never one, so an
// installed program keeps every user's options, root's too, in that user's
// $XDG_CONFIG_HOME/vadodozav (~/.config/vadodozav when unset).
class OptionsLocation {
public:
    struct Inputs {
        std::filesystem::path programDir;
        bool fileBesideProgram = false;            // an options file in any letter case
        bool programDirOwn = false;                // the user's own and writable by them
        bool systemFolder = false;                 // below a prefix packages install into
        std::optional<std::string> xdgConfigHome;  // nullopt: unset
        std::optional<std::string> home;
    };

    // The rule alone, over what start-up found.
    static std::filesystem::path choose(const Inputs& inputs);

    // Whether a folder lies in the system's own trees (/usr, /opt, /bin, ...).
    static bool isSystemFolder(const std::filesystem::path& folder);

    // Looks at programDir, chooses, and creates the chosen folder (with its
    // parents) when it is not the program's own. A folder that cannot be made
    // is still returned: opening the file there then reports why.
    static std::filesystem::path prepare(const std::filesystem::path& programDir, const char* xdgConfigHome,
                                         const char* home);
};

}  // namespace vdz
