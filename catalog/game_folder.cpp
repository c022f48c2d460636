#include "catalog/game_folder.h"

#include "catalog/game_list_model.h"
#include "platform/directory_watcher.h"
#include "platform/path_identity_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

namespace vdz {

GameFolder::GameFolder(GameListModel& model, QObject* parent) : QObject(parent), model_(model) {}

GameFolder::~GameFolder()
{
    if (worker_.joinable())
        worker_.join();
}

void GameFolder::open(const std::string& directory, const std::string& lookFor)
{
    // A listing still being read for the folder before is of no more use.
    if (worker_.joinable())
        worker_.join();
    {
        const std::lock_guard lock(resultMutex_);
        result_.reset();
    }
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
    if (!directory.empty()) {
        // Watched before it is read, so no change can fall between the two.
        watcher_ = std::make_unique<DirectoryWatcher>(directory);
        if (watcher_->descriptor() >= 0) {
            notifier_ = new QSocketNotifier(static_cast<qintptr>(watcher_->descriptor()), QSocketNotifier::Read,
                                            this);
            connect(notifier_, &QSocketNotifier::activated, this, &GameFolder::readChanges);
        }
        identity_ = std::make_unique<PathIdentityWatch>(directory, std::chrono::seconds(1), [this] {
            QCoreApplication::postEvent(this, new QEvent(replacedEvent()));
        });
    }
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

void GameFolder::wait()
{
    if (!worker_.joinable())
        return;
    worker_.join();
    takeResult();
}

void GameFolder::list()
{
    if (worker_.joinable())
        worker_.join();
    const std::filesystem::path where =
        watcher_ && !watcher_->watched().empty() ? watcher_->watched() : std::filesystem::path(*directory_);
    GameListing::Scan scan(where, lookFor_);
    if (scan.small()) {
        model_.setListing(scan.finish());
        emit listed();
        return;
    }
    // Changes wait in the kernel's queue until the listing is in.
    if (notifier_)
        notifier_->setEnabled(false);
    worker_ = std::thread([this, scan = std::move(scan)]() mutable {
        GameListing listing = scan.finish();
        {
            const std::lock_guard lock(resultMutex_);
            result_ = std::move(listing);
        }
        QCoreApplication::postEvent(this, new QEvent(listedEvent()));
    });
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
    std::optional<GameListing> listing;
    {
        const std::lock_guard lock(resultMutex_);
        listing.swap(result_);
    }
    if (!listing)
        return;  // wait() took it already, or a newer open() dropped it
    // The worker has stored its result, so it ends at once.
    if (worker_.joinable())
        worker_.join();
    model_.setListing(std::move(*listing));
    if (notifier_)
        notifier_->setEnabled(true);
    emit listed();
}

void GameFolder::readChanges()
{
    if (!watcher_)
        return;
    using Kind = DirectoryWatcher::Event::Kind;
    for (const DirectoryWatcher::Event& event : watcher_->read()) {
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
