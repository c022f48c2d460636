#include "catalog/game_folder.h"

#include "catalog/game_list_model.h"
#include "platform/os/directory_watcher.h"
#include "platform/os/path_identity_watch.h"

#include <QSocketNotifier>

#include <atomic>

namespace vdz {

// One listing with its watch, as the worker makes them; the folder takes them
// once the worker has finished, unless it gave up on it first (a newer
// listing, or the folder gone).
struct GameFolder::Listed {
    std::atomic<bool> large = false;  // more than one read: the first frame does not wait
    GameListing listing;
    std::unique_ptr<DirectoryWatcher> watcher;
    PathIdentityWatch::Identity identity;  // the folder at the path before it was read
};

GameFolder::GameFolder(GameListModel& model, QObject* parent) : QObject(parent), model_(model) {}

GameFolder::~GameFolder()
{
    // A worker still in the file system is left behind; it finds nobody to tell.
    dropJob();
    identity_.drop();
}

void GameFolder::dropJob()
{
    job_.drop();
    listed_.reset();
}

void GameFolder::open(const std::string& directory, const std::string& lookFor)
{
    // A listing still being read for the folder before is of no more use.
    dropJob();
    delete notifier_;
    notifier_ = nullptr;
    watcher_.reset();
    identity_.drop();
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
    const std::shared_ptr<Listed> listed = listed_;
    if (!job_->waitUntil(bound, [&] { return listed->large && !evenIfLarge; }))
        return false;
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
    listed_ = std::make_shared<Listed>();
    auto work = [listed = listed_, directory = std::filesystem::path(*directory_),
                 lookFor = lookFor_](BlockingWork& job) {
        // Which folder is at the path, then its watch, then its names: a folder
        // put in its place after any of these is seen as another one.
        const PathIdentityWatch::Identity identity = PathIdentityWatch::Identity::of(directory);
        // Watched before it is read, so no change can fall between the two.
        auto watcher = std::make_unique<DirectoryWatcher>(directory);
        const std::filesystem::path where = watcher->watched().empty() ? directory : watcher->watched();
        GameListing::Scan scan(where, lookFor);
        if (!scan.small()) {
            listed->large = true;
            job.wake();
        }
        listed->listing = scan.finish();
        listed->watcher = std::move(watcher);
        listed->identity = identity;
    };
    job_ = WindowWork::start(this, std::move(work), [this] {
        if (!held_)
            takeResult();
    });
}

void GameFolder::holdListings(bool hold)
{
    held_ = hold;
    if (!hold)
        takeResult();
}

void GameFolder::takeResult()
{
    if (!job_ || !job_->finished())
        return;  // taken already, a newer open() dropped it, or still being read
    const std::shared_ptr<Listed> job = std::move(listed_);
    dropJob();
    delete notifier_;
    notifier_ = nullptr;
    watcher_ = std::move(job->watcher);
    if (watcher_->descriptor() >= 0) {
        notifier_ = new QSocketNotifier(static_cast<qintptr>(watcher_->descriptor()), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &GameFolder::readChanges);
    }
    // Told when another folder is at the path than the one just listed; then
    // it is followed, listed afresh.
    identity_.drop();
    identity_ = WindowWork::start(this, PathIdentityWatch(*directory_, std::chrono::seconds(1), job->identity), [this] {
        if (directory_)
            open(std::string(*directory_), std::string(lookFor_));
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
