#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vdz {

// Finds files by names matched without regard to ASCII letter case in every
// part of a path, on a file system that tells case apart.
class PathResolver {
public:
    // The existing path that `path` names, each part matched case-insensitively.
    // Where a folder holds several matching names, the exact spelling wins, then
    // the first in byte order. Relative paths resolve against the working directory.
    static std::optional<std::filesystem::path> resolve(const std::filesystem::path& path);

    // The entry of `directory` (an existing folder) whose name matches `name`.
    static std::optional<std::string> findEntry(const std::filesystem::path& directory, std::string_view name);

    // An ordinary file: a regular file, or a link to one, whose name does not begin with '.'.
    static bool isOrdinaryFile(const std::filesystem::path& path);
};

}  // namespace vdz
