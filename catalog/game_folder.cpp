#include "catalog/game_folder.h"

#include "catalog/game_list_model.h"
#include "platform/os/directory_watcher.h"
#include "platform/os/path_identity_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vdz {

// One listing with its watch, shared by the worker that makes them and the
// folder, which may give up on it (a newer listing, or the folder gone) first.
struct GameFolder::Job {
    std::mutex mutex;
    std::condition_variable changed;
    GameFolder* receiver = nullptr;  // null once given up on
    bool large = false;              // more than one read: the first frame does not wait
    bool done = false;
    GameListing listing;
    std::unique_ptr<DirectoryWatcher> watcher;
    PathIdentityWatch::Identity identity;  // the folder at the path before it was read
};

GameFolder::GameFolder(GameListModel& model, QObject* parent) : QObject(parent), model_(model) {}

GameFolder::~GameFolder()
{
    // A worker still in the file system is left behind; it finds nobody to tell.
    dropJob();
}

void GameFolder::dropJob()
{
    if (!job_)
        return;
    const std::lock_guard lock(job_->mutex);
    job_->receiver = nullptr;
    job_.reset();
}

void GameFolder::open(const std::string& directory, const std::string& lookFor)
{
    // A listing still being read for the folder before is of no more use.
    dropJob();
    delete notifier_;
    notifier_ = nullptr;
    watcher_.reset();
    identity_.reset();
    const bool sameFolder = directory_ == directory;
    directory_ = directory;
    lookFor_ = lookFor;
    // Never the old folder's names under the new folder's name, not even while
    // the new one is read.
    if (!sameFolder)
        model_.setListing(GameListing());
    list();
}

bool GameFolder::following() const
{
    return watcher_ && watcher_->descriptor() >= 0;
}

const GameListing& GameFolder::listing() const
{
    return model_.listing();
}

bool GameFolder::wait(std::chrono::milliseconds bound)
{
    return waitFor(bound, true);
}

bool GameFolder::waitIfSmall(std::chrono::milliseconds bound)
{
    return waitFor(bound, false);
}

bool GameFolder::waitFor(std::chrono::milliseconds bound, bool evenIfLarge)
{
    if (!job_)
        return true;
    {
        std::unique_lock lock(job_->mutex);
        job_->changed.wait_for(lock, bound, [&] { return job_->done || (job_->large && !evenIfLarge); });
        if (!job_->done)
            return false;
    }
    takeResult();
    return true;
}

void GameFolder::list()
{
    dropJob();
    if (!directory_ || directory_->empty()) {
        // Nothing to read: no folder is touched.
        model_.setListing(GameListing());
        emit listed();
        return;
    }
    // The old watch's changes are of no use once the fresh listing is read;
    // the new watch, made before it, brings those that come after.
    if (notifier_)
        notifier_->setEnabled(false);
    job_ = std::make_shared<Job>();
    job_->receiver = this;
    std::thread([job = job_, directory = std::filesystem::path(*directory_), lookFor = lookFor_] {
        // Which folder is at the path, then its watch, then its names: a folder
        // put in its place after any of these is seen as another one.
        const PathIdentityWatch::Identity identity = PathIdentityWatch::Identity::of(directory);
        // Watched before it is read, so no change can fall between the two.
        auto watcher = std::make_unique<DirectoryWatcher>(directory);
        const std::filesystem::path where = watcher->watched().empty() ? directory : watcher->watched();
        GameListing::Scan scan(where, lookFor);
        if (!scan.small()) {
            const std::lock_guard lock(job->mutex);
            job->large = true;
            job->changed.notify_all();
        }
        GameListing listing = scan.finish();
        const std::lock_guard lock(job->mutex);
        job->listing = std::move(listing);
        job->watcher = std::move(watcher);
        job->identity = identity;
        job->done = true;
        job->changed.notify_all();
        if (job->receiver)
            QCoreApplication::postEvent(job->receiver, new QEvent(listedEvent()));
    }).detach();
}

QEvent::Type GameFolder::listedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type GameFolder::replacedEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void GameFolder::customEvent(QEvent* event)
{
    // Another folder is at the path now: follow it, listed afresh.
    if (event->type() == replacedEvent() && directory_) {
        open(std::string(*directory_), std::string(lookFor_));
        return;
    }
    if (event->type() == listedEvent() && !held_)
        takeResult();
}

void GameFolder::holdListings(bool hold)
{
    held_ = hold;
    if (!hold)
        takeResult();
}

void GameFolder::takeResult()
{
    if (!job_)
        return;  // taken already, or a newer open() dropped it
    std::shared_ptr<Job> job = std::move(job_);
    {
        const std::lock_guard lock(job->mutex);
        if (!job->done) {
            job_ = std::move(job);  // an event of a listing given up on
            return;
        }
        job->receiver = nullptr;
    }
    delete notifier_;
    notifier_ = nullptr;
    watcher_ = std::move(job->watcher);
    if (watcher_->descriptor() >= 0) {
        notifier_ = new QSocketNotifier(static_cast<qintptr>(watcher_->descriptor()), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &GameFolder::readChanges);
    }
    // Told when another folder is at the path than the one just listed.
    identity_ = std::make_unique<PathIdentityWatch>(*directory_, std::chrono::seconds(1), job->identity, [this] {
        QCoreApplication::postEvent(this, new QEvent(replacedEvent()));
    });
    model_.setListing(std::move(job->listing));
    emit listed();
}

void GameFolder::readChanges()
{
    if (!watcher_)
        return;
    using Kind = DirectoryWatcher::Event::Kind;
    // The folder's own lookups (it went or came back) are the fresh listing's.
    for (const DirectoryWatcher::Event& event : watcher_->read(DirectoryWatcher::Rewatch::ByOwner)) {
        // Folders are never games nor pictures, whatever their names.
        if (event.directory && event.kind != Kind::Relist)
            continue;
        switch (event.kind) {
        case Kind::Added:
            model_.nameAdded(event.name);
            break;
        case Kind::Removed:
            model_.nameRemoved(event.name);
            break;
        case Kind::Renamed:
            model_.nameRenamed(event.name, event.newName);
            break;
        case Kind::Relist:
            list();
            return;
        }
    }
}

}  // namespace vdz
