#include "platform/qt/background.h"

#include "platform/os/thread_name.h"

#include <QEventLoop>
#include <QTimer>

#include <thread>
#include <utility>

namespace vdz {

namespace {

std::atomic<int> runningThreads{0};
std::atomic<int> boundedInFlight{0};
// A wait of this thread is under way.
thread_local bool waiting = false;

class WaitGuard {
public:
    WaitGuard() : entered_(!std::exchange(waiting, true)) {}
    ~WaitGuard()
    {
        if (entered_)
            waiting = false;
    }
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

}  // namespace

bool Background::Job::pause(std::chrono::milliseconds interval)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, interval, [&] { return givenUp_.load(); });
}

void Background::Job::answer()
{
    const std::lock_guard lock(mutex_);
    if (!givenUp_ && post_)
        post_();
}

void Background::Job::wake()
{
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void Background::Job::giveUp()
{
    std::function<void()> released;
    const std::lock_guard lock(mutex_);
    givenUp_ = true;
    released = std::exchange(post_, nullptr);
    changed_.notify_all();
}

// Lives on the context's thread as its child: the work posts to it while it
// lives, and its end (context gone, dropped, answered) gives the work up, under
// the same lock the post is made in.
class Background::Receiver final : public QObject {
public:
    Receiver(QObject* context, Answer answered, Answer noAnswer, bool bounded)
        : QObject(context), answered_(std::move(answered)), noAnswer_(std::move(noAnswer)), counted_(bounded)
    {
        if (counted_)
            ++boundedInFlight;
    }
    ~Receiver() override
    {
        uncount();
        if (job_)
            job_->giveUp();
    }

    void follow(std::shared_ptr<Job> job) { job_ = std::move(job); }

    void answer()
    {
        if (done_ || job_->givenUp())
            return;
        bool finished = false;
        {
            const std::lock_guard lock(job_->mutex_);
            finished = job_->finished_;
        }
        if (!finished) {
            // More is to come: the answer stays for the next one.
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

    void boundPassed()
    {
        if (done_ || job_->givenUp())
            return;
        Answer noAnswer = std::move(noAnswer_);
        end();
        if (noAnswer)
            noAnswer();
    }

private:
    void uncount()
    {
        if (std::exchange(counted_, false))
            --boundedInFlight;
    }
    void end()
    {
        done_ = true;
        answered_ = nullptr;
        noAnswer_ = nullptr;
        uncount();
        job_->giveUp();
        deleteLater();
    }

    std::shared_ptr<Job> job_;
    Answer answered_;
    Answer noAnswer_;
    bool counted_;
    bool done_ = false;
};

Background Background::run(QObject* context, Work work, Answer answered, Options options)
{
    // A thread is taken only while fewer than the cap run.
    int running = runningThreads.load();
    do {
        if (running >= kMaxThreads) {
            if (options.noAnswer)
                QTimer::singleShot(0, context, std::move(options.noAnswer));
            return {};
        }
    } while (!runningThreads.compare_exchange_weak(running, running + 1));

    auto* receiver = new Receiver(context, std::move(answered), std::move(options.noAnswer), options.bound.has_value());
    std::shared_ptr<Job> job(new Job);
    // Posted only under the job's lock and before it is given up on, which
    // the receiver's end does first: never to a receiver that is gone.
    job->post_ = [receiver] {
        QMetaObject::invokeMethod(
            receiver, [receiver] { receiver->answer(); }, Qt::QueuedConnection);
    };
    receiver->follow(job);
    std::thread([job, work = std::move(work)] {
        // Named, so that a look at the process tells its stuck threads apart.
        ThreadName::set(kThreadName);
        work(*job);
        {
            const std::lock_guard lock(job->mutex_);
            job->finished_ = true;
            job->changed_.notify_all();
            if (!job->givenUp_ && job->post_)
                job->post_();
            job->post_ = nullptr;
        }
        --runningThreads;
    }).detach();
    if (options.bound)
        QTimer::singleShot(*options.bound, receiver, [receiver] { receiver->boundPassed(); });

    Background started;
    started.job_ = std::move(job);
    started.receiver_ = receiver;
    return started;
}

bool Background::waitFor(Work work, std::chrono::milliseconds bound)
{
    const WaitGuard guard;
    if (!guard.entered())
        return false;
    QObject scope;
    bool finished = false;
    bool answered = false;
    run(&scope, std::move(work),
        [&] {
            answered = true;
            finished = true;
        },
        {bound, [&finished] { finished = true; }});
    QEventLoop loop;
    while (!finished)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return answered;
}

void Background::drop()
{
    if (!job_)
        return;
    job_->giveUp();
    if (receiver_)
        receiver_->deleteLater();
    job_.reset();
    receiver_.clear();
}

bool Background::finished() const
{
    if (!job_)
        return false;
    const std::lock_guard lock(job_->mutex_);
    return job_->finished_;
}

bool Background::waitUntil(std::chrono::milliseconds bound, const std::function<bool()>& enough) const
{
    if (!job_)
        return false;
    const WaitGuard guard;
    std::unique_lock lock(job_->mutex_);
    if (guard.entered())
        job_->changed_.wait_for(lock, bound, [&] { return job_->finished_ || (enough && enough()); });
    return job_->finished_;
}

int Background::inFlight()
{
    return boundedInFlight;
}

}  // namespace vdz
