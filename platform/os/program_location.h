#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// Where the running program's executable lies, as the file system's bytes.
class ProgramLocation {
public:
    // The executable's folder; empty with the reason in `error` when the
    // system cannot tell it (never a guess such as the working directory).
    static std::optional<std::filesystem::path> folder(std::string& error);
    // The same for an executable link such as /proc/self/exe.
    static std::optional<std::filesystem::path> folderOf(const std::filesystem::path& executableLink,
                                                         std::string& error);
};

}  // namespace vdz
