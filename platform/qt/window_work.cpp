#include "platform/qt/window_work.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <utility>

namespace vdz {

namespace {

QEvent::Type handedBackEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

}  // namespace

// Lives on the context's thread as its child: the work posts to it while it
// lives, and its end (context gone, dropped, answered) gives the work up, under
// the same lock the post is made in.
class WindowWork::Receiver final : public QObject {
public:
    Receiver(QObject* context, Answer answered, Answer noAnswer)
        : QObject(context), answered_(std::move(answered)), noAnswer_(std::move(noAnswer))
    {
    }
    ~Receiver() override
    {
        if (work_)
            work_->giveUp();
    }

    void follow(std::shared_ptr<BlockingWork> work) { work_ = std::move(work); }

    void boundPassed()
    {
        if (done_ || work_->givenUp())
            return;
        Answer noAnswer = std::move(noAnswer_);
        end();
        if (noAnswer)
            noAnswer();
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != handedBackEvent() || done_ || work_->givenUp())
            return;
        if (!work_->finished()) {
            // More is to come: the answer stays for the next hand-back.
            const Answer answered = answered_;
            if (answered)
                answered();
            return;
        }
        Answer answered = std::move(answered_);
        end();
        if (answered)
            answered();
    }

private:
    void end()
    {
        done_ = true;
        answered_ = nullptr;
        noAnswer_ = nullptr;
        work_->giveUp();
        deleteLater();
    }

    std::shared_ptr<BlockingWork> work_;
    Answer answered_;
    Answer noAnswer_;
    bool done_ = false;
};

WindowWork WindowWork::start(QObject* context, BlockingWork::Work work, Answer answered,
                             std::optional<std::chrono::milliseconds> bound, Answer noAnswer)
{
    auto* receiver = new Receiver(context, std::move(answered), std::move(noAnswer));
    WindowWork started;
    // Posted to only under the work's lock and before it is given up on, which
    // the receiver's end does first: never to a receiver that is gone.
    started.work_ = BlockingWork::start(
        std::move(work), [receiver] { QCoreApplication::postEvent(receiver, new QEvent(handedBackEvent())); });
    started.receiver_ = receiver;
    receiver->follow(started.work_);
    if (bound)
        QTimer::singleShot(*bound, receiver, [receiver] { receiver->boundPassed(); });
    return started;
}

void WindowWork::drop()
{
    if (!work_)
        return;
    work_->giveUp();
    if (receiver_)
        receiver_->deleteLater();
    work_.reset();
    receiver_.clear();
}

}  // namespace vdz
