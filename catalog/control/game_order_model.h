#pragma once

#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/control/game_sort.h"
#include "options/own_switches.h"

namespace vdz {

class GameFilterModel;
class GameListModel;
class PlayHistory;
struct GameRecord;

// The last stage before the list: the games found, in the order the View menu
// chose (one of GameSort::all(), by name as listed or by title at first) and,
// when asked, the favourites alone. In the
// order by name as listed with every game shown it passes its source through; otherwise it keeps one row
// number a game, made in one pass over the games with those that have
// records placed first. The placed games of the last few orders shown are kept
// sorted, and a changed record moves only its own games in them, so going back
// to an order or marking a game sorts nothing again. A game keeps its row's
// identity (and so a selection) while the order changes around it.
class GameOrderModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kFavouriteRole = Qt::UserRole + 1;
    // True for a game with switch values of its own (Game Options).
    static constexpr int kOwnOptionsRole = Qt::UserRole + 2;
    using OwnOptions = std::unordered_map<std::string, OwnSwitches>;

    GameOrderModel(GameFilterModel& found, GameListModel& games, QObject* parent);

    void setHistory(const PlayHistory* history);
    void setOrder(const GameSort& order);
    const GameSort& order() const { return *order_; }
    void setFavouritesOnly(bool only);
    bool favouritesOnly() const { return favouritesOnly_; }
    // Follows the titles the games' rows show: the order by name sorts by
    // what GameListModel::sortName() gives, and so do the games the other
    // orders put after those they place.
    void setTitleOrder(bool byTitle);
    // The games' own options, by key, and whether only those games show.
    void setOwnOptions(const OwnOptions* own);
    void setOwnOptionsOnly(bool only);
    bool ownOptionsOnly() const { return ownOptionsOnly_; }
    // The own options of the game in that row; nothing when it has none.
    const OwnSwitches* ownSwitches(int row) const;
    // The records changed: the order follows. One game's record (by its
    // key), or any of them.
    void recordChanged(const std::string& key);
    void historyChanged();

    // A row here and the row of the stage below it (the games found), and back.
    int foundRow(int row) const { return passing() ? row : rows_[static_cast<std::size_t>(row)]; }
    std::optional<int> rowOf(int foundRow) const;
    // The record of the game in that row; nothing when it has none.
    const GameRecord* record(int row) const;

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool passing() const { return order_->placesNone() && !favouritesOnly_ && !ownOptionsOnly_ && !byTitle_; }
    // The found rows in the order by name (or by title).
    std::vector<int> nameOrder(int count) const;
    void refresh();
    void rebuild();
    struct Placed {
        std::int64_t first;
        std::int64_t second;
        int rank;
        int row;
        // Larger first; ties by the order by name.
        bool operator<(const Placed& other) const
        {
            if (first != other.first)
                return first > other.first;
            if (second != other.second)
                return second > other.second;
            return rank < other.rank;
        }
    };
    // A found row's place in the current order; nothing when the order leaves
    // it to the rest (or out).
    std::optional<Placed> placedOf(int row, const GameRecord* record) const;
    // The games the current order places, sorted: kept, or made and kept.
    const std::vector<Placed>& placedInOrder();
    std::vector<Placed> placeAll();
    // Forgets the orders made of the found rows; `forget` also which rows
    // the records are on.
    void forgetOrders();
    void forget();
    void keepOwnOptionsOnly();
    // Which game rows the records are on.
    void resolve();
    void beginRelayout();
    void endRelayout();
    // Rows came, went or moved below: `endPassing` ends the announcement
    // when passing through.
    void changedBelow(void (GameOrderModel::*endPassing)());
    // Every change of the rows below while ordering: one relayout.
    void relayoutAround(const std::function<void()>& change);

    GameFilterModel& found_;
    GameListModel& games_;
    const PlayHistory* history_ = nullptr;
    const GameSort* order_ = &GameSort::byName();
    bool favouritesOnly_ = false;
    bool byTitle_ = false;
    const OwnOptions* ownOptions_ = nullptr;
    bool ownOptionsOnly_ = false;
    std::vector<int> rows_;   // found rows in our order, while not passing
    std::vector<int> where_;  // our row of each found row, -1 when left out
    struct Resolved {
        const GameRecord* record;
        int gameRow;
    };
    // The games with records, until the games or the records change.
    std::optional<std::vector<Resolved>> resolved_;
    std::vector<std::pair<QPersistentModelIndex, QPersistentModelIndex>> kept_;  // ours, the found one's
    // The order by name (or title) of the found rows and each one's rank in it.
    std::vector<int> byName_;
    std::vector<int> rank_;
    struct KeptOrder {
        const GameSort* order;
        bool favouritesOnly;
        std::vector<Placed> placed;
        std::vector<int> changed;  // found rows whose records changed since it was sorted
    };
    std::vector<KeptOrder> orders_;  // the one used last at the back
};

}  // namespace vdz
