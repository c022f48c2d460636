#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vdz {
class GameListing;
}

// Builds a game folder for measurements: `games` game files with mixed-case
// extensions, preview pictures for a tenth of them, non-matching files and
// sub-folders mixed in. Reuses a folder that was already built the same way.
class CollectionMaker {
public:
    static std::filesystem::path make(const std::filesystem::path& root, std::size_t games);

    // The name of the i-th game in a folder built by make().
    static std::string gameName(std::size_t i);

    // A listing made in memory, with no folder: distinct names at any size, in
    // the list's natural order (eight stems, each with its run of numbers).
    static vdz::GameListing listing(std::size_t games);
};
