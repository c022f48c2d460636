#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace vdz {

class BlockingWork;

// Tells when the folder at a path is no longer the one that was there: the
// folder above renamed and another made in its place, or a file system
// mounted over it or taken away, none of which the folder's own change
// notifications report. It is work for a BlockingWork: it looks at each
// interval until given up on, so a file system that does not answer holds
// nobody else, and hands back once for each change seen. The path is found
// matching every part without regard to ASCII letter case.
class PathIdentityWatch {
public:
    // Which folder is at a path: its device and inode, both 0 when none is.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
        // Looks the path up in the file system: may block on it.
        static Identity of(const std::filesystem::path& path);
    };

    // `known` is the folder the caller works with (taken before it read the
    // folder, so a change made in between is seen too).
    PathIdentityWatch(std::filesystem::path path, std::chrono::milliseconds interval, Identity known);

    void operator()(BlockingWork& work) const;

private:
    std::filesystem::path path_;
    std::chrono::milliseconds interval_;
    Identity known_;
};

}  // namespace vdz
