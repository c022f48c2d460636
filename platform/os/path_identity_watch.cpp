#include "platform/os/path_identity_watch.h"

#include "platform/os/path_resolver.h"

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vdz {

namespace fs = std::filesystem;

struct PathIdentityWatch::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::function<void()> changed;
};

PathIdentityWatch::Identity PathIdentityWatch::Identity::of(const fs::path& path)
{
    const std::optional<fs::path> found = PathResolver::resolve(path);
    struct stat st {};
    if (!found || ::stat(found->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

PathIdentityWatch::PathIdentityWatch(fs::path path, std::chrono::milliseconds interval, Identity known,
                                     std::function<void()> changed)
    : shared_(std::make_shared<Shared>())
{
    shared_->changed = std::move(changed);
    std::thread([shared = shared_, path = std::move(path), interval, known]() mutable {
        std::unique_lock lock(shared->mutex);
        while (!shared->wake.wait_for(lock, interval, [&] { return shared->stopping; })) {
            lock.unlock();
            const Identity now = Identity::of(path);
            lock.lock();
            if (shared->stopping)
                return;
            if (now != known) {
                known = now;
                shared->changed();
            }
        }
    }).detach();
}

PathIdentityWatch::~PathIdentityWatch()
{
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
}

}  // namespace vdz
