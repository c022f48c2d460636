#include "catalog/preview_loader.h"

#include "catalog/collection/catalog_session.h"
#include "catalog/preview_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace vdz {

namespace {

using Clock = std::chrono::steady_clock;

// A thread busy this long is taken to be stuck on its file system; the next
// request gets a thread of its own, up to a few.
constexpr auto kStuck = std::chrono::milliseconds(700);
constexpr int kMaxThreads = 4;

QEvent::Type answeredEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class AnsweredEvent final : public QEvent {
public:
    AnsweredEvent(std::uint64_t id, QImage picture) : QEvent(answeredEvent()), id(id), picture(std::move(picture)) {}
    std::uint64_t id;
    QImage picture;
};

QImage read(const PreviewLoader::Request& request)
{
    const CatalogSession::PictureSource source{request.directory, request.entry, false};
    const std::optional<std::filesystem::path> file = source.file(request.upperName);
    if (!file)
        return {};
    const QImage picture = PreviewPicture::load(*file);
    if (picture.isNull() || !request.frame.isValid())
        return picture;
    return picture.scaled(request.frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// Lives as long as the last thread that uses it; the loader may go first.
struct PreviewLoader::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<std::pair<std::uint64_t, Request>> waiting;
    std::uint64_t newest = 0;
    int threads = 0;
    int idle = 0;
    Clock::time_point lastTaken;
    QObject* receiver = nullptr;  // null once the loader is gone
    bool stopping = false;

    static void work(const std::shared_ptr<Shared>& self)
    {
        std::unique_lock lock(self->mutex);
        while (true) {
            ++self->idle;
            self->wake.wait(lock, [&] { return self->stopping || self->waiting; });
            --self->idle;
            if (self->stopping) {
                --self->threads;
                return;
            }
            auto [id, request] = std::move(*self->waiting);
            self->waiting.reset();
            self->lastTaken = Clock::now();
            lock.unlock();
            QImage picture = read(request);
            lock.lock();
            if (self->receiver && id == self->newest)
                QCoreApplication::postEvent(self->receiver, new AnsweredEvent(id, std::move(picture)));
        }
    }

    // With the lock held: a thread for the waiting request if none is free
    // and those there are seem stuck.
    void startThreadIfNeeded(const std::shared_ptr<Shared>& self)
    {
        if (!waiting || idle > 0)
            return;
        if (threads > 0 && (threads >= kMaxThreads || Clock::now() - lastTaken < kStuck))
            return;
        ++threads;
        std::thread([self] { work(self); }).detach();
    }
};

PreviewLoader::PreviewLoader(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->receiver = this;
}

PreviewLoader::~PreviewLoader()
{
    const std::lock_guard lock(shared_->mutex);
    shared_->receiver = nullptr;
    shared_->stopping = true;
    shared_->waiting.reset();
    shared_->wake.notify_all();
}

std::uint64_t PreviewLoader::load(Request request)
{
    const std::uint64_t id = ++newest_;
    pending_ = true;
    bool allBusy = false;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->newest = id;
        shared_->waiting.emplace(id, std::move(request));
        shared_->startThreadIfNeeded(shared_);
        shared_->wake.notify_one();
        allBusy = shared_->idle == 0;
    }
    if (allBusy) {
        // Every thread is busy: look again once they would count as stuck.
        QTimer::singleShot(kStuck + std::chrono::milliseconds(50), this, [this, id] {
            const std::lock_guard lock(shared_->mutex);
            if (shared_->newest == id)
                shared_->startThreadIfNeeded(shared_);
        });
    }
    return id;
}

void PreviewLoader::cancel()
{
    pending_ = false;
    const std::uint64_t id = ++newest_;
    const std::lock_guard lock(shared_->mutex);
    shared_->newest = id;
    shared_->waiting.reset();
}

void PreviewLoader::customEvent(QEvent* event)
{
    if (event->type() != answeredEvent())
        return;
    auto* answer = static_cast<AnsweredEvent*>(event);
    if (answer->id != newest_)
        return;
    pending_ = false;
    emit answered(answer->id, answer->picture);
}

}  // namespace vdz
