#pragma once

#include <QEvent>
#include <QObject>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "catalog/game_listing.h"
#include "catalog/listed_folder.h"

class QSocketNotifier;

namespace vdz {

class DirectoryWatcher;
class GameListModel;
class PathIdentityWatch;

// Lists a game folder into the list's model and keeps it in step with the
// folder. A folder that fits one read is listed at once; a larger one on a
// worker thread, so the window never waits for it. Changes then come one name
// at a time from the system's notifications; a fresh listing only when the
// system lost count or the folder went or came back.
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
    bool busy() const override { return worker_.joinable(); }
    // Until the listing being read is in the model.
    void wait() override;
    const GameListing& listing() const override;
    // A listing read while held waits (wait() takes it all the same).
    void holdListings(bool hold);

signals:
    // A listing of the folder is in the model: the first, or a fresh one.
    void listed();

protected:
    void customEvent(QEvent* event) override;

private:
    static QEvent::Type listedEvent();
    static QEvent::Type replacedEvent();
    void list();
    void takeResult();
    void readChanges();

    GameListModel& model_;
    std::optional<std::string> directory_;
    std::string lookFor_;
    std::unique_ptr<DirectoryWatcher> watcher_;
    QSocketNotifier* notifier_ = nullptr;
    // The folder at the path may be swapped for another without a notification.
    std::unique_ptr<PathIdentityWatch> identity_;

    std::thread worker_;
    std::mutex resultMutex_;
    std::optional<GameListing> result_;  // from the worker, not yet in the model
    bool held_ = false;
};

}  // namespace vdz
