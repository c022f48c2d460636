#include "catalog/game_folder.h"

#include "catalog/change_gatherer.h"
#include "catalog/game_list_model.h"
#include "platform/os/directory_watcher.h"
#include "platform/os/path_identity_watch.h"

#include <QCoreApplication>
#include <QEvent>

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
    delete changes_;
    changes_ = nullptr;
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
    return changes_ && changes_->following();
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
    if (changes_)
        changes_->stop();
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
    delete changes_;
    changes_ = new ChangeGatherer(std::move(job->watcher), job->listing.directory(), this);
    connect(changes_, &ChangeGatherer::arrived, this, &GameFolder::applyChanges);
    // Told when another folder is at the path than the one just listed.
    identity_ = std::make_unique<PathIdentityWatch>(*directory_, std::chrono::seconds(1), job->identity, [this] {
        QCoreApplication::postEvent(this, new QEvent(replacedEvent()));
    });
    model_.setListing(std::move(job->listing));
    emit listed();
}

void GameFolder::applyChanges(const FolderChanges& changes)
{
    model_.apply(changes);
    if (changes.relist())
        list();
}

}  // namespace vdz
