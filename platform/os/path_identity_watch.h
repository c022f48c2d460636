#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace vdz {

// Tells when the folder at a path is no longer the one that was there: the
// folder above renamed and another made in its place, or a file system
// mounted over it or taken away, none of which the folder's own change
// notifications report. It is work for a thread of its own: it looks at each
// interval until its pause says to stop, so a file system that does not answer
// holds nobody else, and tells once for each change seen. The path is found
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

    // Waits an interval; false when the watch is to end.
    using Pause = std::function<bool(std::chrono::milliseconds)>;
    void run(const Pause& pause, const std::function<void()>& changed) const;

private:
    std::filesystem::path path_;
    std::chrono::milliseconds interval_;
    Identity known_;
};

}  // namespace vdz
