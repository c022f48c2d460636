#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vdz {

// Work that may block on a file system, answered on the window's thread
// within a bound (WindowWork): when the bound passes first, `noAnswer` runs
// instead and a late answer is dropped. A dead mount holds its threads for
// good, so the calls of the whole process together take only a few.
class BoundedCall {
public:
    // How long a file system may take before the user is told it does not answer.
    static constexpr std::chrono::milliseconds kBound{2000};
    // Threads at most, answered or stuck, for every caller in this process
    // together: past it a call is told as not answering at once, with no thread.
    static constexpr int kMaxThreads = 8;

    // work() runs on the thread and returns what then runs on the context's
    // thread. Nothing runs once the context is gone. `givenUp` turns true when
    // the bound has passed or the context went: work that would act late
    // (start a program the user was told did not start) asks it first.
    // Work captures by value: the caller's frame may be gone before it ends.
    using Continuation = std::function<void()>;
    using Work = std::function<Continuation(const std::atomic<bool>& givenUp)>;
    static void start(QObject* context, Work work, std::chrono::milliseconds bound, Continuation noAnswer);

    // The answer, or nothing when the bound passed first. Events go on meanwhile
    // (repaints, other windows): callers guard against being re-entered.
    template <class R>
    static std::optional<R> wait(std::function<R()> work, std::chrono::milliseconds bound = kBound)
    {
        std::optional<R> answer;
        QObject scope;
        bool finished = false;
        start(
            &scope,
            [work = std::move(work), &answer, &finished](const std::atomic<bool>&) -> Continuation {
                auto result = std::make_shared<R>(work());
                return [result, &answer, &finished] {
                    answer = std::move(*result);
                    finished = true;
                };
            },
            bound, [&finished] { finished = true; });
        runUntil(finished);
        return answer;
    }

    // Calls started and neither answered nor given up on yet, in this process.
    static int inFlight();
    // Threads of calls still running, given up on or not (tests wait for them
    // to end before what they use goes).
    static int threadsRunning();

private:
    static void runUntil(const bool& finished);
};

}  // namespace vdz
