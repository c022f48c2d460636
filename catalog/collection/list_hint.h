#pragma once

#include <string>

namespace vdz {

// What the empty game list tells the user, and why Play has nothing to start.
class ListHint {
public:
    enum class Kind { None, NoEmulator, NotEmulator, Unreadable, NoGames };

    // What a hint says, apart from its words (which the windows give in the
    // user's language).
    struct Parts {
        Kind kind = Kind::None;
        std::string folder;  // for Unreadable and NoGames
        int error = 0;       // for Unreadable: an errno value
    };

    // The hint for an empty list. storedPath: the emulator's path from the
    // options file; gameDirectory: its folder once the emulator test passed
    // (empty otherwise); reading: the folder's first listing is not in yet;
    // readError: why the folder could not be listed (an errno value, 0 if it was).
    static Parts emptyList(const std::string& storedPath, const std::string& gameDirectory, bool reading,
                           int readError);
    // Why Play cannot start anything; Kind::None when an emulator is chosen.
    static Parts play(const std::string& storedPath, const std::string& gameDirectory);
};

}  // namespace vdz
