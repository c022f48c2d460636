#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vdz {

// Byte work on a file held open by its descriptor, whatever its path names
// now. Failures leave errno set.
class HeldFile {
public:
    // Its length in bytes; -1 on error.
    static std::int64_t length(int fd);
    // Up to `count` bytes at `offset`; fewer at the end of the file or on error.
    static std::vector<unsigned char> readAt(int fd, std::int64_t offset, std::size_t count);
    // All of `bytes` at `offset`, or false.
    static bool writeAt(int fd, const std::vector<unsigned char>& bytes, std::int64_t offset);
    static bool truncate(int fd, std::int64_t length);
    // Disk space for the first `length` bytes: 0, or the errno of a refusal (a
    // file system that cannot reserve space refuses nothing).
    static int reserve(int fd, std::int64_t length);
    // Its data flushed to the disk; true also where the file system has no flush.
    static bool flushData(int fd);
    // The path names the held file.
    static bool isAt(int fd, const std::filesystem::path& path);
};

}  // namespace vdz
