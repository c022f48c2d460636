#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace vdz {

// Work that may block on a file system (a mount that stalls, a FIFO where a
// file should be) runs on a thread of its own, and what it found is handed
// back to whoever started it, or dropped once they gave up on it.
//
// Not a thread pool: a stalled mount would hold a pool thread for good, and a
// pool waits for its threads at exit, so one file system that does not answer
// would hold the program's end. This thread is never waited for; it ends
// whenever the system lets its call return, and then finds nobody to tell.
//
// An object of this class is the one state the thread and its starter share;
// either may let go of it first. The hand-back is a hook: WindowWork
// (platform/qt) posts it to a window's thread.
class BlockingWork {
public:
    using Work = std::function<void(BlockingWork&)>;
    // Runs on the work's thread with the state locked, never once given up on:
    // it passes the word on and does not block.
    using HandBack = std::function<void()>;

    // Runs work on a thread of its own; when it returns, hands back.
    static std::shared_ptr<BlockingWork> start(Work work, HandBack handBack);

    // The work's side.
    // Turns true when the starter gives up: work that would act late (start a
    // program the user was told did not start) asks it first.
    const std::atomic<bool>& givenUp() const { return givenUp_; }
    // Waits this long; false, at once, when given up on meanwhile.
    bool pause(std::chrono::milliseconds interval);
    // Hands back and goes on: for work that answers more than once.
    void handBack();
    // Has a starter in waitUntil() look at its condition again.
    void wake();

    // The starter's side.
    // Nothing is handed back once this returns.
    void giveUp();
    // The work has returned.
    bool finished() const;
    // Holds the caller up to `bound` until the work returns or `enough` holds
    // (asked again at each wake()); true when it returned.
    bool waitUntil(std::chrono::milliseconds bound, const std::function<bool()>& enough = {});

    BlockingWork(const BlockingWork&) = delete;
    BlockingWork& operator=(const BlockingWork&) = delete;

private:
    explicit BlockingWork(HandBack handBack);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> givenUp_{false};
    bool finished_ = false;
    HandBack handBack_;
};

}  // namespace vdz
