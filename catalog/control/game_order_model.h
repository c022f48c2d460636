#pragma once

#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalog/control/game_sort.h"
#include "options/own_switches.h"
#include "platform/qt/background.h"

namespace vdz {

class GameFilterModel;
class GameInfoFile;
class GameListing;
class GameListModel;
class GameRecords;
class PlayHistory;
struct GameInfo;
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
//
// An order of many games made from nothing (the first after the games or the
// records came) is made off the window's thread, from what the games and the
// records were when it began, and taken in whole when it is done; any change
// meanwhile starts it again. Until then the rows shown stay as they were: none
// at first, so the list is never painted in another order than the chosen one.
class GameOrderModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kFavouriteRole = Qt::UserRole + 1;
    // True for a game with switch values of its own (Game Options).
    static constexpr int kOwnOptionsRole = Qt::UserRole + 2;
    // Orders of at least this many games made from nothing are made off the window's thread.
    static constexpr std::size_t kOrderOffThreadFrom = 65536;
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

    // An order is being made off the window's thread; the rows shown are
    // those of before (none at first) until it comes.
    bool ordering() const { return static_cast<bool>(making_); }
    void setOrderOffThreadFrom(std::size_t games) { offThreadFrom_ = games; }

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The order made off the window's thread came and is shown.
    void orderArrived();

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
    struct Resolved {
        const GameRecord* record;
        int gameRow;
    };
    using ResolvedGames = std::vector<Resolved>;
    // What an order is made of, wherever it is made: the games, their records
    // and information, the found rows and their ranks by name, the order.
    struct Inputs {
        const GameListing* listing = nullptr;
        const GameRecords* records = nullptr;     // none without a history
        const std::vector<int>* shown = nullptr;  // the found rows' games; null: every game
        const GameInfoFile* information = nullptr;
        const std::vector<int>* rank = nullptr;
        const GameSort* order = nullptr;
        bool favouritesOnly = false;
        int sourceRow(int row) const { return shown ? (*shown)[static_cast<std::size_t>(row)] : row; }
        std::optional<int> foundRow(int gameRow) const;
        const GameInfo* info(int row) const;
    };
    Inputs inputs() const;
    // A found row's place in the order; nothing when the order leaves it to
    // the rest (or out).
    static std::optional<Placed> placedOf(const Inputs& in, int row, const GameRecord* record);
    // The games the order places, sorted; `resolved` the games with records.
    // Empty at once once `stop` turns true.
    static std::vector<Placed> placeAll(const Inputs& in, const ResolvedGames* resolved, const std::atomic<bool>* stop);
    // Which game rows the records are on. With `placed` (an order placed by
    // records), each game found is placed too while its record is at hand:
    // `placed` then holds placeAll()'s answer.
    static ResolvedGames resolveAll(const Inputs& in, const std::atomic<bool>* stop,
                                    std::vector<Placed>* placed = nullptr);
    // The games the current order places, sorted, when kept (brought up to
    // date); null when it must be made from nothing.
    const std::vector<Placed>* keptPlaced();
    const std::vector<Placed>& keep(std::vector<Placed> placed);
    // Our rows from the placed games.
    void layOut(const std::vector<Placed>& placed);
    // Makes the current order off the window's thread; false when no thread was to be had.
    bool startMaking();
    struct Made;
    void madeArrived(const std::shared_ptr<Made>& made);
    // Forgets the orders made of the found rows; `forget` also which rows
    // the records are on.
    void forgetOrders();
    void forget();
    void keepOwnOptionsOnly();
    void resolve();
    // The records were changed in a copy: what points into the old one goes.
    void followRecords();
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
    // The games with records, until the games or the records change; shared
    // with an order being made, so changed in a copy then.
    std::shared_ptr<ResolvedGames> resolved_;
    const GameRecords* resolvedFrom_ = nullptr;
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
    std::size_t offThreadFrom_ = kOrderOffThreadFrom;
    Background making_;
    // The rows shown still follow the found rows (none came, went or moved).
    bool shownFollows_ = true;
    // The last rows laid out passed the found ones through (so rows_ is empty).
    bool laidPassing_ = true;
    int laidCount_ = 0;  // found rows then
};

}  // namespace vdz
