#pragma once

#include <string>

namespace vdz {

// What the empty game list tells the user, and why Play has nothing to start.
class ListHint {
public:
    // The text for an empty list. storedPath: the emulator's path from the
    // options file; gameDirectory: its folder once the emulator test passed
    // (empty otherwise); reading: the folder's first listing is not in yet;
    // readError: why the folder could not be listed (an errno value, 0 if it was).
    static std::string forEmptyList(const std::string& storedPath, const std::string& gameDirectory, bool reading,
                                    int readError);

    // Why Play cannot start anything, or empty when an emulator is chosen.
    static std::string forPlay(const std::string& storedPath, const std::string& gameDirectory);
};

}  // namespace vdz
