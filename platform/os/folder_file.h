#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// A text file of a folder that other programs and people write too (the game
// folder, which may be a share of someone else's): read whole, told apart
// from its earlier versions, and replaced whole through a temporary file and
// a rename, as the options file is saved.
class FolderFile {
public:
    // What changes whenever the file is written or replaced.
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp(const std::filesystem::path& file);

    // The file's bytes; nothing when it is not there (error 0) or cannot be
    // read (error says why, an errno value).
    static std::optional<std::string> read(const std::filesystem::path& file, int& error);

    // Replaces (or makes) the file `name` in `folder` with `bytes`. 0, or
    // the errno of the step that failed; the file is then as it was.
    static int replace(const std::filesystem::path& folder, const std::string& name, const std::string& bytes);
};

}  // namespace vdz
