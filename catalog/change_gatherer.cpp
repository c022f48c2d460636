/*
 * A detached worker polls the watcher's descriptor together with an eventfd, gathers each read
 * into a batch and appends it to the queue in Shared. A posted event then has customEvent() empty
 * that queue on the receiver's thread and emit it. The mutex guards the queue and the receiver
 * pointer, whose null value tells both sides that the gatherer has stopped. The worker co-owns
 * Shared and uses the gatherer only under the lock, so the gatherer can be destroyed while a poll
 * or read still blocks.
 */
#include "catalog/change_gatherer.h"

#include "platform/os/directory_watcher.h"

#include <QCoreApplication>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vdz {

// What the worker and the gatherer share; the worker holds it until it ends.
struct ChangeGatherer::Shared {
    ~Shared()
    {
        // Closed with the last owner, so the worker never polls a closed descriptor.
        if (wake >= 0)
            ::close(wake);
    }

    std::mutex mutex;
    ChangeGatherer* receiver = nullptr;  // null once stopped
    FolderChanges queued;
    std::unique_ptr<DirectoryWatcher> watcher;
    int wake = -1;  // readable once stopped
};

ChangeGatherer::ChangeGatherer(std::unique_ptr<DirectoryWatcher> watcher, const std::filesystem::path& directory,
                               QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    following_ = watcher && watcher->descriptor() >= 0;
    if (!following_)
        return;
    shared_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (shared_->wake < 0) {
        following_ = false;
        return;
    }
    shared_->watcher = std::move(watcher);
    shared_->receiver = this;
    std::thread([shared = shared_, directory] {
        pollfd fds[2] = {{shared->watcher->descriptor(), POLLIN, 0}, {shared->wake, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents != 0)
                return;
            if (fds[0].revents == 0)
                continue;
            // The folder's own lookups (it went or came back) are the fresh listing's.
            const std::vector<DirectoryWatcher::Event> events =
                shared->watcher->read(DirectoryWatcher::Rewatch::ByOwner);
            FolderChanges batch = FolderChanges::gather(
                shared->watcher->watched().empty() ? directory : shared->watcher->watched(), events);
            if (batch.empty())
                continue;
            // Taken before the batch is moved into the queue below.
            const bool last = batch.relist();
            const std::lock_guard lock(shared->mutex);
            if (!shared->receiver)
                return;
            // One event for what queues before the window's thread takes it.
            const bool told = !shared->queued.empty();
            shared->queued.append(std::move(batch));
            // Posting under the lock keeps stop(), and so the destructor, from completing while
            // the receiver is in use.
            if (!told)
                QCoreApplication::postEvent(shared->receiver, new QEvent(arrivedEvent()));
            if (last)
                return;
        }
    }).detach();
}

ChangeGatherer::~ChangeGatherer()
{
    stop();
}

void ChangeGatherer::stop()
{
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->receiver)
        return;
    shared_->receiver = nullptr;
    shared_->queued = FolderChanges();
    const std::uint64_t one = 1;
    // Nobody reads the counter back, so the descriptor stays readable and the worker sees it even
    // if it was busy reading the folder.
    [[maybe_unused]] const ssize_t written = ::write(shared_->wake, &one, sizeof one);
}

QEvent::Type ChangeGatherer::arrivedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ChangeGatherer::customEvent(QEvent* event)
{
    if (event->type() != arrivedEvent())
        return;
    FolderChanges batch;
    {
        const std::lock_guard lock(shared_->mutex);
        // An event posted before stop() can still be delivered after it.
        if (!shared_->receiver)
            return;
        batch = std::move(shared_->queued);
        shared_->queued = FolderChanges();
    }
    // Emitted with the mutex released, so a slot may call stop(), which locks it again.
    if (!batch.empty())
        emit arrived(batch);
}

}  // namespace vdz
