#pragma once

#include <QAbstractListModel>

#include <memory>
#include <string>
#include <string_view>

#include "catalog/collection/folder_changes.h"
#include "catalog/collection/game_info_file.h"
#include "catalog/collection/game_listing.h"

namespace vdz {

// The game list's rows, read straight from the folder's listing: the names
// stay the bytes the file system gave, decoded for display only, so Play
// passes the name unchanged. Changes in the folder come a batch at a time,
// looked at already, and are taken in one step.
class GameListModel : public QAbstractListModel, private GameListing::Observer {
    Q_OBJECT

public:
    explicit GameListModel(QObject* parent);

    void setListing(GameListing listing);
    const GameListing& listing() const { return *listing_; }
    // The listing as it is now, for work on another thread: a change made
    // while it is shared is made to a copy.
    std::shared_ptr<const GameListing> sharedListing() const { return listing_; }
    std::string_view name(int row) const { return listing_->game(static_cast<std::size_t>(row)); }

    // The game information file's, and whether the rows show the titles
    // (each game without one by its file name). Every row is told changed.
    void setInformation(std::shared_ptr<const GameInfoFile> information, bool showTitles);
    bool showsTitles() const { return showTitles_; }
    const std::shared_ptr<const GameInfoFile>& information() const { return information_; }
    // That row's game's information; null when the file has none for it.
    const GameInfo* info(int row) const;
    // Its title while titles are shown, else empty.
    std::string_view title(int row) const;
    // What the order by name sorts it by: while titles are shown its sort
    // title, else its title, else its file name; otherwise its file name.
    std::string_view sortName(int row) const;

    // Names appeared in the folder, left it, or were renamed within it: each
    // row's change is announced as it is made (a renamed game keeps its row's
    // identity, so a selection follows it), or the whole list is reset when
    // the batch touches more rows than announcing them one by one is worth.
    void apply(const FolderChanges& changes);

    // The view asks for every row's index when it lays the list out: no
    // detour through rowCount() and columnCount() each time.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The game in that row is about to leave the list (before the views hear of it).
    void gameLeaving(int row);
    // The preview picture of that upper-cased name came, went or changed.
    void pictureChanged(const std::string& upperName);

private:
    class Resetting;

    void aboutToInsert(std::size_t row) override;
    void inserted() override;
    void aboutToRemove(std::size_t row) override;
    void removed() override;
    void aboutToMove(std::size_t from, std::size_t to) override;
    void moved() override;
    void renamed(std::size_t row) override;
    void pictureIndexChanged(const std::string& upperName) override;

    // The listing to change: copied first while shared.
    GameListing& own();

    std::shared_ptr<GameListing> listing_ = std::make_shared<GameListing>();
    std::shared_ptr<const GameInfoFile> information_;
    bool showTitles_ = false;
};

}  // namespace vdz
