#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vdz {

// Work that may block on a file system (a mount that stalls, a FIFO where a
// file should be) runs on a thread of its own; its answer runs on the thread
// of a QObject, the window's, or never: once the work was dropped, its bound
// passed or the object went.
//
// Not a thread pool: a stalled mount would hold a pool thread for good, and a
// pool waits for its threads at exit, so one file system that does not answer
// would hold the program's end. A thread here is never waited for at exit; it
// ends whenever the system lets its call return, and then finds nobody to
// tell. As a dead mount holds its threads for good, the work of the whole
// process takes at most kMaxThreads at once; past it, work is told at once
// that no answer comes.
class Background {
public:
    // How long a file system may take before the user is told it does not answer.
    static constexpr std::chrono::milliseconds kBound{2000};
    // Threads at most, answered or stuck, for all work in this process together.
    static constexpr int kMaxThreads = 16;
    // What the system calls those threads.
    static constexpr const char* kThreadName = "background";

    // The work's side of it, on the work's thread.
    class Job {
    public:
        // Turns true once nobody waits for an answer any more: work that would
        // act late (start a program the user was told did not start) asks it first.
        const std::atomic<bool>& givenUp() const { return givenUp_; }
        // Waits this long; false, at once, when given up on meanwhile.
        bool pause(std::chrono::milliseconds interval);
        // Answers now and goes on: for work that answers more than once.
        void answer();
        // Has a waitUntil() look at its condition again.
        void wake();

        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;

    private:
        friend class Background;
        Job() = default;
        void giveUp();

        mutable std::mutex mutex_;
        std::condition_variable changed_;
        std::atomic<bool> givenUp_{false};
        bool finished_ = false;
        std::function<void()> post_;  // to the answering side, while it waits
    };

    // Work captures by value: the caller's frame may be gone before it ends.
    using Work = std::function<void(Job&)>;
    using Answer = std::function<void()>;

    struct Options {
        // The answer is waited for this long at most; then noAnswer runs
        // instead and the work is given up on.
        std::optional<std::chrono::milliseconds> bound;
        // Runs on the context's thread when no answer comes: the bound passed,
        // or no thread was to be had.
        Answer noAnswer;
    };

    // Runs work on a thread of its own; `answered` runs on context's thread at
    // each answer, the last one when the work returns.
    static Background run(QObject* context, Work work, Answer answered, Options options = {});

    // The answer of work, or nothing when the bound passed first. Events go on
    // meanwhile (repaints, other windows); a wait begun while another waits on
    // this thread gets no answer, at once.
    template <class R>
    static std::optional<R> wait(std::function<R()> work, std::chrono::milliseconds bound = kBound)
    {
        std::optional<R> answer;
        auto found = std::make_shared<std::optional<R>>();
        if (!waitFor([found, work = std::move(work)](Job&) { *found = work(); }, bound))
            return answer;
        answer = std::move(*found);
        return answer;
    }

    Background() = default;
    // No answer comes any more; the thread is left to end on its own.
    void drop();
    // Started and not dropped (it may have answered already).
    explicit operator bool() const { return job_ != nullptr; }
    // The work has returned.
    bool finished() const;
    // Holds this thread, with no events meanwhile, up to `bound` until the
    // work returns or `enough` holds (asked again at each wake()); true when
    // it returned. Under wait()'s guard: within a wait, false at once.
    bool waitUntil(std::chrono::milliseconds bound, const std::function<bool()>& enough = {}) const;

    // Work with a bound started and neither answered nor given up on yet, in
    // this process.
    static int inFlight();

private:
    class Receiver;
    static bool waitFor(Work work, std::chrono::milliseconds bound);

    std::shared_ptr<Job> job_;
    QPointer<QObject> receiver_;
};

}  // namespace vdz
