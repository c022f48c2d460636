#pragma once

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "catalog/collection/game_listing.h"
#include "catalog/collection/listed_folder.h"
#include "platform/qt/background.h"

namespace vdz {

class ChangeGatherer;
class FolderChanges;
class GameListModel;

// Lists a game folder into the list's model and keeps it in step with the
// folder. Every listing, and the watch set up before it, is made on a worker
// thread of its own, so a file system that does not answer never holds the
// window; a worker given up on is left to end whenever the system lets it.
// Changes then come from the system's notifications, gathered and looked at on
// a worker of their own and taken into the model a batch at a time; a fresh
// listing only when the system lost count or the folder went or came back.
class GameFolder : public QObject, public ListedFolder {
    Q_OBJECT

public:
    GameFolder(GameListModel& model, QObject* parent);
    ~GameFolder() override;

    void open(const std::string& directory, const std::string& lookFor = {}) override;
    const std::optional<std::string>& directory() const override { return directory_; }
    const std::string& lookFor() const override { return lookFor_; }
    // The system gives notifications.
    bool following() const override;
    // A listing is being read on the worker; the model shows the one before.
    bool busy() const override { return static_cast<bool>(job_); }
    // Before the window first paints: waits up to `bound` for the listing
    // being read, but not for a folder larger than one read, which the window
    // never waits for; true when it is in.
    bool waitIfSmall(std::chrono::milliseconds bound);
    const GameListing& listing() const override;
    // A listing read while held waits (wait() takes it all the same).
    void holdListings(bool hold);

signals:
    // A listing of the folder is in the model: the first, or a fresh one.
    void listed();

private:
    struct Listed;
    void list();
    void takeResult();
    void applyChanges(const FolderChanges& changes);
    void dropJob();

    GameListModel& model_;
    std::optional<std::string> directory_;
    std::string lookFor_;
    ChangeGatherer* changes_ = nullptr;  // the listed folder's, once it is in
    // The folder at the path may be swapped for another without a notification.
    Background identity_;

    Background job_;                  // the listing being read
    std::shared_ptr<Listed> listed_;  // what its worker hands over
    bool held_ = false;
};

}  // namespace vdz
