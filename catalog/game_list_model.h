#pragma once

#include <QAbstractListModel>

#include <string>
#include <string_view>

#include "catalog/collection/game_listing.h"

namespace vdz {

// The game list's rows, read straight from the folder's listing: the names
// stay the bytes the file system gave, decoded for display only, so Play
// passes the name unchanged. Changes in the folder come one name at a time.
class GameListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit GameListModel(QObject* parent);

    void setListing(GameListing listing);
    const GameListing& listing() const { return listing_; }
    std::string_view name(int row) const { return listing_.game(static_cast<std::size_t>(row)); }

    // A name appeared in the folder, left it, or was renamed within it. A
    // renamed game keeps its row's identity, so a selection follows it.
    void nameAdded(std::string_view name);
    void nameRemoved(std::string_view name);
    void nameRenamed(std::string_view from, std::string_view to);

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
    void insertName(std::string_view name);
    void removeName(std::string_view name);

    GameListing listing_;
};

}  // namespace vdz
