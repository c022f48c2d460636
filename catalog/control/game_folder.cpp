#include "catalog/control/game_folder.h"

#include "catalog/control/change_gatherer.h"
#include "catalog/control/game_list_model.h"
#include "platform/os/directory_watcher.h"
#include "platform/os/path_identity_watch.h"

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
    delete changes_;
    changes_ = nullptr;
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
    return changes_ && changes_->following();
}

const GameListing& GameFolder::listing() const
{
    return model_.listing();
}

bool GameFolder::waitIfSmall(std::chrono::milliseconds bound)
{
    if (!job_)
        return true;
    const std::shared_ptr<Listed> listed = listed_;
    if (!job_.waitUntil(bound, [&] { return listed->large.load(); }))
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
    if (changes_)
        changes_->stop();
    listed_ = std::make_shared<Listed>();
    auto work = [listed = listed_, directory = std::filesystem::path(*directory_),
                 lookFor = lookFor_](Background::Job& job) {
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
    job_ = Background::run(this, std::move(work),
                           [this] {
                               if (!held_)
                                   takeResult();
                           },
                           {std::nullopt, [this, asked = listed_] {
                                // No thread to be had: the folder is listed as empty.
                                if (listed_ != asked)
                                    return;
                                listed_.reset();
                                model_.setListing(GameListing());
                                emit listed();
                            }});
}

void GameFolder::holdListings(bool hold)
{
    held_ = hold;
    if (!hold)
        takeResult();
}

void GameFolder::takeResult()
{
    if (!job_ || !job_.finished())
        return;  // taken already, a newer open() dropped it, or still being read
    const std::shared_ptr<Listed> job = std::move(listed_);
    dropJob();
    delete changes_;
    changes_ = new ChangeGatherer(std::move(job->watcher), job->listing.directory(), this);
    connect(changes_, &ChangeGatherer::arrived, this, &GameFolder::applyChanges);
    // Told when another folder is at the path than the one just listed; then
    // it is followed, listed afresh.
    identity_.drop();
    const PathIdentityWatch watch(*directory_, std::chrono::seconds(1), job->identity);
    identity_ = Background::run(
        this,
        [watch](Background::Job& work) {
            watch.run([&work](std::chrono::milliseconds interval) { return work.pause(interval); },
                      [&work] { work.answer(); });
        },
        [this] {
            if (directory_)
                open(std::string(*directory_), std::string(lookFor_));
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
