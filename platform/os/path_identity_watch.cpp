/*
 * Polls which folder a path leads to, by device and inode, and calls back when that differs from
 * the last look.
 */
#include "platform/os/path_identity_watch.h"

#include "platform/os/path_resolver.h"

#include <sys/stat.h>

#include <utility>

namespace vdz {

namespace fs = std::filesystem;

PathIdentityWatch::Identity PathIdentityWatch::Identity::of(const fs::path& path)
{
    const std::optional<fs::path> found = PathResolver::resolve(path);
    struct stat st {};
    // No match, a failed stat or a non-folder all give 0/0, so a vanished folder counts as a
    // change.
    if (!found || ::stat(found->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

PathIdentityWatch::PathIdentityWatch(fs::path path, std::chrono::milliseconds interval, Identity known)
    : path_(std::move(path)), interval_(interval), known_(known)
{
}

void PathIdentityWatch::run(const Pause& pause, const std::function<void()>& changed) const
{
    Identity known = known_;
    while (pause(interval_)) {
        const Identity now = Identity::of(path_);
        if (now != known) {
            // Becomes the new baseline; a folder swapped and restored between two looks goes
            // unseen.
            known = now;
            changed();
        }
    }
}

}  // namespace vdz
