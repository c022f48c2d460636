#include "platform/qt/bounded_call.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

namespace vdz {

namespace {

std::atomic<int> callsInFlight{0};
std::atomic<int> runningThreads{0};

QEvent::Type answerEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// Shared by the call's thread and its receiver, which may go first.
struct BoundedCall::Shared {
    std::mutex mutex;
    BoundedCall* receiver = nullptr;
    BoundedCall::Continuation answer;
    std::atomic<bool> givenUp = false;
};

namespace {

class AnswerEvent final : public QEvent {
public:
    AnswerEvent() : QEvent(answerEvent()) {}
};

}  // namespace

BoundedCall::BoundedCall(QObject* context, std::shared_ptr<Shared> shared, Continuation noAnswer,
                         std::chrono::milliseconds bound)
    : QObject(context), shared_(std::move(shared)), noAnswer_(std::move(noAnswer))
{
    ++callsInFlight;
    QTimer::singleShot(bound, this, [this] {
        if (done_)
            return;
        shared_->givenUp = true;
        finish();
        if (noAnswer_)
            noAnswer_();
    });
}

BoundedCall::~BoundedCall()
{
    const std::lock_guard lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->givenUp = true;
    if (!done_)
        --callsInFlight;
}

void BoundedCall::finish()
{
    done_ = true;
    --callsInFlight;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->receiver = nullptr;
    }
    deleteLater();
}

void BoundedCall::start(QObject* context, Work work, std::chrono::milliseconds bound, Continuation noAnswer)
{
    auto shared = std::make_shared<Shared>();
    // A dead mount holds its threads for good: a thread is taken only while
    // fewer than the cap run.
    int running = runningThreads.load();
    do {
        if (running >= kMaxThreads) {
            shared->receiver = new BoundedCall(context, shared, std::move(noAnswer), std::chrono::milliseconds(0));
            return;
        }
    } while (!runningThreads.compare_exchange_weak(running, running + 1));
    shared->receiver = new BoundedCall(context, shared, std::move(noAnswer), bound);
    std::thread([shared, work = std::move(work)] {
        struct Leaving {
            ~Leaving() { --runningThreads; }
        } leaving;
        Continuation answer = work(shared->givenUp);
        const std::lock_guard lock(shared->mutex);
        if (!shared->receiver)
            return;  // given up on, or its window is gone
        shared->answer = std::move(answer);
        QCoreApplication::postEvent(shared->receiver, new AnswerEvent());
    }).detach();
}

void BoundedCall::customEvent(QEvent* event)
{
    if (event->type() != answerEvent() || done_)
        return;
    Continuation answer;
    {
        const std::lock_guard lock(shared_->mutex);
        answer = std::move(shared_->answer);
    }
    finish();
    if (answer)
        answer();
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
