#include "catalog/control/change_gatherer.h"

#include "platform/os/directory_watcher.h"
#include "platform/os/wake_event.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace vdz {

namespace {

// As many events as the system queues for a watch by default.
constexpr std::size_t kMostQueued = 16384;
// Changes come in bursts (a folder removed with its games, a copy, many
// renames): gathered this long after the first, they are handed over as one
// batch, so a folder that goes with its games is told gone, not empty first.
constexpr std::chrono::milliseconds kGathering{20};

}  // namespace

// What the worker queues and the window's thread takes; the worker holds it
// until it ends.
struct ChangeGatherer::Queue {
    std::mutex mutex;
    FolderChanges queued;
    std::unique_ptr<DirectoryWatcher> watcher;
    std::optional<WakeEvent> wake;  // raised once stopped, so a worker waiting for news ends
};

ChangeGatherer::ChangeGatherer(std::unique_ptr<DirectoryWatcher> watcher, const std::filesystem::path& directory,
                               QObject* parent)
    : QObject(parent), queue_(std::make_shared<Queue>())
{
    following_ = watcher && watcher->descriptor() >= 0;
    if (!following_)
        return;
    queue_->wake.emplace();
    if (!queue_->wake->valid()) {
        following_ = false;
        return;
    }
    queue_->watcher = std::move(watcher);
    auto work = [queue = queue_, directory](Background::Job& job) {
        for (;;) {
            const WakeEvent::Waited waited = queue->wake->waitFor(queue->watcher->descriptor());
            if (waited == WakeEvent::Waited::Failed || waited == WakeEvent::Waited::Raised || job.givenUp())
                return;
            if (waited != WakeEvent::Waited::Readable)
                continue;
            if (queue->wake->raisedWithin(kGathering) || job.givenUp())
                return;
            // The folder's own lookups (it went or came back) are the fresh listing's.
            const std::vector<DirectoryWatcher::Event> events =
                queue->watcher->read(DirectoryWatcher::Rewatch::ByOwner);
            const std::filesystem::path& watched = queue->watcher->watched();
            FolderChanges batch = FolderChanges::gather(watched.empty() ? directory : watched, events);
            if (batch.empty())
                continue;
            bool last = batch.relist();
            bool told = false;
            {
                const std::lock_guard lock(queue->mutex);
                // One hand-back for what queues before the window's thread takes it.
                told = !queue->queued.empty();
                queue->queued.append(std::move(batch));
                // A window that does not keep up lists afresh, as when the system's
                // own queue overflows, rather than hold ever more.
                if (queue->queued.changes().size() > kMostQueued) {
                    queue->queued.append(FolderChanges::relisting());
                    last = true;
                }
            }
            if (!told)
                job.answer();
            if (last)
                return;
        }
    };
    work_ = Background::run(this, std::move(work), [this] { take(); });
}

ChangeGatherer::~ChangeGatherer()
{
    stop();
}

void ChangeGatherer::stop()
{
    if (!work_)
        return;
    work_.drop();
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->queued = FolderChanges();
    }
    queue_->wake->raise();
}

void ChangeGatherer::take()
{
    FolderChanges batch;
    {
        const std::lock_guard lock(queue_->mutex);
        batch = std::move(queue_->queued);
        queue_->queued = FolderChanges();
    }
    if (!batch.empty())
        emit arrived(batch);
}

}  // namespace vdz
