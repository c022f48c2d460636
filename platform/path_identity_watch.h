#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace vdz {

// Tells when the folder at a path is no longer the one that was there: the
// folder above renamed and another made in its place, or a file system
// mounted over it or taken away, none of which the folder's own change
// notifications report. It looks on a thread of its own at each interval, so
// a file system that does not answer holds nobody else; the path is found
// matching every part without regard to ASCII letter case.
class PathIdentityWatch {
public:
    // `changed` runs on the watch's thread, once for each change seen.
    PathIdentityWatch(std::filesystem::path path, std::chrono::milliseconds interval, std::function<void()> changed);
    // Never waits for a look that the file system holds up.
    ~PathIdentityWatch();
    PathIdentityWatch(const PathIdentityWatch&) = delete;
    PathIdentityWatch& operator=(const PathIdentityWatch&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace vdz
