#include "platform/qt/bounded_call.h"

#include "platform/qt/window_work.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <utility>

namespace vdz {

namespace {

std::atomic<int> callsInFlight{0};
std::atomic<int> runningThreads{0};

// Counts one call from its start until it is answered, given up on, or its
// context goes with whatever holds this.
class InFlight {
public:
    InFlight() { ++callsInFlight; }
    ~InFlight() { end(); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    void end()
    {
        if (std::exchange(counted_, false))
            --callsInFlight;
    }

private:
    bool counted_ = true;
};

}  // namespace

void BoundedCall::start(QObject* context, Work work, std::chrono::milliseconds bound, Continuation noAnswer)
{
    auto flight = std::make_shared<InFlight>();
    Continuation notAnswering = [flight, noAnswer = std::move(noAnswer)] {
        flight->end();
        if (noAnswer)
            noAnswer();
    };
    // A thread is taken only while fewer than the cap run.
    int running = runningThreads.load();
    do {
        if (running >= kMaxThreads) {
            QTimer::singleShot(0, context, std::move(notAnswering));
            return;
        }
    } while (!runningThreads.compare_exchange_weak(running, running + 1));
    auto answer = std::make_shared<Continuation>();
    WindowWork::start(
        context,
        [answer, work = std::move(work)](BlockingWork& call) {
            struct Leaving {
                ~Leaving() { --runningThreads; }
            } leaving;
            *answer = work(call.givenUp());
        },
        [flight, answer] {
            flight->end();
            // Taken out, so that what it holds ends on this thread.
            const Continuation run = std::move(*answer);
            if (run)
                run();
        },
        bound, std::move(notAnswering));
}

int BoundedCall::threadsRunning()
{
    return runningThreads;
}

int BoundedCall::inFlight()
{
    return callsInFlight;
}

void BoundedCall::runUntil(const bool& finished)
{
    QEventLoop loop;
    while (!finished)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vdz
