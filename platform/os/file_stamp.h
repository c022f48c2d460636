#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vdz {

// Which file is at a place and how it was last left: its device and inode, its
// size, and when its content and its entry last changed (the latter cannot be
// set back by a program). Two equal stamps are the same file, unchanged as far
// as the system tells.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileStamp&) const = default;
    bool sameFile(const FileStamp& other) const { return device == other.device && inode == other.inode; }

    // Nothing when nothing is there or it cannot be looked at. May block on the disk.
    static std::optional<FileStamp> of(const std::filesystem::path& path);
    static std::optional<FileStamp> of(int fd);

    // Kept in a small file of its own (replaced by a rename, never through a
    // link) and read back. Not flushed: one lost or torn reads as none.
    bool save(const std::filesystem::path& at) const;
    static std::optional<FileStamp> load(const std::filesystem::path& at);
};

}  // namespace vdz
