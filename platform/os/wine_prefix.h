#pragma once

#include <string>

namespace vdz {

// Where Windows emulators run: the folder WINEPREFIX names when it is set,
// else the catalog's own $XDG_DATA_HOME/vadodozav/wine
// (~/.local/share/vadodozav/wine), away from the user's ~/.wine.
class WinePrefix {
public:
    // The catalog's own prefix.
    static std::string ours();
    // WINEPREFIX is set: that prefix is the user's, and left to Wine.
    static bool chosenByUser();
    // The prefix holds a made Wine registry: nothing to prepare.
    static bool made(const std::string& prefix);
};

}  // namespace vdz
