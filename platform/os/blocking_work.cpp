/*
 * Runs a blocking job on a detached thread whose shared pointer keeps this object alive after the
 * caller drops its own. Pauses and waits share one mutex and condition variable; giving up ends a
 * pause but cannot stop the job itself.
 */
#include "platform/os/blocking_work.h"

#include <thread>
#include <utility>

namespace vdz {

BlockingWork::BlockingWork(HandBack handBack) : handBack_(std::move(handBack)) {}

std::shared_ptr<BlockingWork> BlockingWork::start(Work work, HandBack handBack)
{
    std::shared_ptr<BlockingWork> self(new BlockingWork(std::move(handBack)));
    std::thread([self, work = std::move(work)] {
        work(*self);
        const std::lock_guard lock(self->mutex_);
        self->finished_ = true;
        self->changed_.notify_all();
        if (!self->givenUp_ && self->handBack_)
            self->handBack_();
        self->handBack_ = nullptr;
    }).detach();
    return self;
}

bool BlockingWork::pause(std::chrono::milliseconds interval)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, interval, [&] { return givenUp_.load(); });
}

void BlockingWork::handBack()
{
    const std::lock_guard lock(mutex_);
    if (!givenUp_ && handBack_)
        handBack_();
}

void BlockingWork::wake()
{
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

// Callbacks run under this same mutex, so none is running or can start once this returns; a
// callback must not call back in here.
void BlockingWork::giveUp()
{
    // Outlives the lock below, so the callback's captures are destroyed after unlocking.
    HandBack released;
    {
        const std::lock_guard lock(mutex_);
        givenUp_ = true;
        released = std::move(handBack_);
        handBack_ = nullptr;
        changed_.notify_all();
    }
}

bool BlockingWork::finished() const
{
    const std::lock_guard lock(mutex_);
    return finished_;
}

bool BlockingWork::waitUntil(std::chrono::milliseconds bound, const std::function<bool()>& enough)
{
    std::unique_lock lock(mutex_);
    // The enough test runs with the mutex held, and wake() makes it run again.
    changed_.wait_for(lock, bound, [&] { return finished_ || (enough && enough()); });
    return finished_;
}

}  // namespace vdz
