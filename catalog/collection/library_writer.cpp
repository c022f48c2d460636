#include "catalog/collection/library_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vdz {

// What the writer's thread works with. The thread holds it too, so that one
// still in the file system at the end can be let go of rather than waited for.
struct LibraryWriter::Shared {
    explicit Shared(std::filesystem::path folder, std::chrono::milliseconds retry)
        : store(std::move(folder)), retryPause(retry)
    {
    }
    LibraryStore store;
    const std::chrono::milliseconds retryPause;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Task> tasks;
    bool busy = false;
    bool stopping = false;
    bool ended = false;
    std::atomic<bool> givingUp = false;
    std::size_t undone = 0;
};

LibraryWriter::LibraryWriter(std::filesystem::path folder, std::chrono::milliseconds busyWait,
                             std::chrono::milliseconds retryPause)
    : shared_(std::make_shared<Shared>(std::move(folder), retryPause))
{
    shared_->store.setBusyWait(busyWait, &shared_->givingUp);
    thread_ = std::thread([shared = shared_] { run(*shared); });
}

LibraryWriter::~LibraryWriter()
{
    finish(kEndWait);
}

const std::filesystem::path& LibraryWriter::file() const
{
    return shared_->store.file();
}

void LibraryWriter::post(Task task)
{
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping) {
            ++shared_->undone;
            return;
        }
        shared_->tasks.push_back(std::move(task));
    }
    shared_->changed.notify_all();
}

void LibraryWriter::drain()
{
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [this] { return shared_->tasks.empty() && !shared_->busy; });
}

std::size_t LibraryWriter::finish(std::chrono::milliseconds bound)
{
    Shared& shared = *shared_;
    bool ended = false;
    {
        std::unique_lock lock(shared.mutex);
        if (!shared.stopping) {
            shared.changed.wait_for(lock, bound, [&] { return shared.tasks.empty() && !shared.busy; });
            shared.stopping = true;
            shared.givingUp = true;
            shared.changed.notify_all();
        }
        // A lock's wait ends at once now; a task held by a file system that
        // does not answer would hold the program's end.
        if (thread_.joinable())
            ended = shared.changed.wait_for(lock, kEndWait, [&] { return shared.ended; });
    }
    // Joined only once it has left its loop, which then takes no time;
    // otherwise let go of: it ends whenever its call returns, and what it
    // uses ends with it.
    if (thread_.joinable()) {
        if (ended)
            thread_.join();
        else
            thread_.detach();
    }
    std::lock_guard lock(shared.mutex);
    return shared.undone + shared.tasks.size();
}

void LibraryWriter::run(Shared& shared)
{
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.changed.wait(lock, [&] { return shared.stopping || !shared.tasks.empty(); });
        if (shared.stopping) {
            // Closed here, so the end's last look at the disk stays off the window's thread too.
            lock.unlock();
            shared.store.close();
            lock.lock();
            break;
        }
        Task& task = shared.tasks.front();
        shared.busy = true;
        lock.unlock();
        const bool done = task(shared.store);
        lock.lock();
        shared.busy = false;
        if (done) {
            shared.tasks.pop_front();
        } else {
            // Kept first; tried again after the pause unless the end comes first.
            shared.changed.wait_for(lock, shared.retryPause, [&] { return shared.stopping; });
        }
        shared.changed.notify_all();
    }
    shared.ended = true;
    shared.changed.notify_all();
}

}  // namespace vdz
