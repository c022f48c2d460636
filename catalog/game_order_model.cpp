/*
 * Maps the rows of found_ to the rows the list shows, ordered by play records, year or title and
 * cut down to favourites or games with own options. Three numberings meet here: game rows in
 * games_, found rows in found_, and shown rows. rows_ gives the found row of a shown one, where_
 * the reverse, with -1 for a row left out; both are empty while passing() holds and found rows go
 * through unchanged. A new order runs through beginRelayout(), rebuild() and endRelayout(), in
 * that order, so a selection follows its game. resolved_ caches which game rows have records.
 */
#include "catalog/game_order_model.h"

#include "catalog/collection/game_info.h"
#include "catalog/collection/library_store.h"
#include "catalog/collection/natural_order.h"
#include "catalog/collection/play_history.h"
#include "catalog/game_filter_model.h"
#include "catalog/game_list_model.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace vdz {

GameOrderModel::GameOrderModel(GameFilterModel& found, GameListModel& games, QObject* parent)
    : QAbstractListModel(parent), found_(found), games_(games)
{
    // The games' rows move under the stage below without a word while it
    // filters: which rows the records are on is found again.
    connect(&games, &QAbstractItemModel::rowsInserted, this, [this] { resolved_.reset(); });
    connect(&games, &QAbstractItemModel::rowsRemoved, this, [this] { resolved_.reset(); });
    connect(&games, &QAbstractItemModel::modelReset, this, [this] { resolved_.reset(); });
    connect(&games, &QAbstractItemModel::rowsMoved, this, [this] { resolved_.reset(); });
    connect(&games, &QAbstractItemModel::dataChanged, this, [this] { resolved_.reset(); });
    connect(&found, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The maps are rebuilt before endResetModel(), because views read the rows again as soon as it
    // signals.
    connect(&found, &QAbstractItemModel::modelReset, this, [this] {
        resolved_.reset();
        rebuild();
        endResetModel();
    });
    // Passing through, the same row range is announced. When ordering, a new found row may land
    // anywhere or be left out, so the change becomes one relayout, which changedBelow() ends.
    connect(&found, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
        passing() ? beginInsertRows(QModelIndex(), first, last) : beginRelayout();
    });
    connect(&found, &QAbstractItemModel::rowsInserted, this, [this] { changedBelow(&GameOrderModel::endInsertRows); });
    connect(&found, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        passing() ? beginRemoveRows(QModelIndex(), first, last) : beginRelayout();
    });
    connect(&found, &QAbstractItemModel::rowsRemoved, this, [this] { changedBelow(&GameOrderModel::endRemoveRows); });
    connect(&found, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int row) {
                // beginMoveRows() returns a bool and beginRelayout() nothing; the cast gives both
                // branches the one type the operator needs.
                passing() ? (void)beginMoveRows(QModelIndex(), first, last, QModelIndex(), row) : beginRelayout();
            });
    connect(&found, &QAbstractItemModel::rowsMoved, this, [this] { changedBelow(&GameOrderModel::endMoveRows); });
    connect(&found, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginRelayout(); });
    // Find's new text: the same games on the same rows.
    connect(&found, &QAbstractItemModel::layoutChanged, this, [this] {
        rebuild();
        endRelayout();
    });
    connect(&found, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                if (passing()) {
                    emit dataChanged(index(first.row()), index(last.row()), roles);
                    return;
                }
                // A renamed game may have another record, so another place.
                relayoutAround([this] { resolved_.reset(); });
            });
}

void GameOrderModel::setHistory(const PlayHistory* history)
{
    // resolved_ points at records of the history before, so it goes together with that history,
    // ahead of the rebuild that would read it.
    relayoutAround([this, history] {
        history_ = history;
        resolved_.reset();
    });
}

void GameOrderModel::setOrder(Order order)
{
    if (order != order_)
        relayoutAround([this, order] { order_ = order; });
}

void GameOrderModel::setFavouritesOnly(bool only)
{
    if (only != favouritesOnly_)
        relayoutAround([this, only] { favouritesOnly_ = only; });
}

void GameOrderModel::setTitleOrder(bool byTitle)
{
    if (byTitle != byTitle_)
        relayoutAround([this, byTitle] { byTitle_ = byTitle; });
}

void GameOrderModel::setOwnOptions(const OwnOptions* own)
{
    // The same pointer given again still refreshes, so changed contents of the map show too.
    ownOptions_ = own;
    refresh();
}

void GameOrderModel::setOwnOptionsOnly(bool only)
{
    if (only != ownOptionsOnly_)
        relayoutAround([this, only] { ownOptionsOnly_ = only; });
}

const OwnSwitches* GameOrderModel::ownSwitches(int row) const
{
    if (!ownOptions_ || ownOptions_->empty() || row < 0 || row >= rowCount())
        return nullptr;
    // From shown row to found row to game row, whose name makes the key.
    const auto found = ownOptions_->find(LibraryStore::key(games_.name(found_.sourceRow(foundRow(row)))));
    return found == ownOptions_->end() ? nullptr : &found->second;
}

void GameOrderModel::recordChanged(const std::string& key)
{
    // Entries of other games keep their record pointers; a change that may move other records
    // needs historyChanged(), which drops them all. With nothing resolved yet there is nothing to
    // mend, as rebuild() resolves when it needs to.
    if (resolved_ && history_) {
        // Only that game's rows are found again (its record may be gone).
        const std::vector<std::size_t> rows = games_.listing().rowsIgnoringCase(key);
        std::erase_if(*resolved_, [&rows](const Resolved& r) {
            return std::find(rows.begin(), rows.end(), static_cast<std::size_t>(r.gameRow)) != rows.end();
        });
        if (const PlayRecord* record = history_->records().find(key)) {
            // Names that differ only in case share one record, so one key can bring back several
            // rows.
            for (const std::size_t game : rows)
                resolved_->push_back({record, static_cast<int>(game)});
        }
    }
    refresh();
}

void GameOrderModel::historyChanged()
{
    resolved_.reset();
    refresh();
}

void GameOrderModel::refresh()
{
    if (passing()) {
        // The marks only.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {kFavouriteRole, kOwnOptionsRole});
        return;
    }
    // No setting changes, but the records or own options behind the order may have, so the rows
    // are built again.
    relayoutAround([] {});
}

void GameOrderModel::changedBelow(void (GameOrderModel::*endPassing)())
{
    // Passing through, the change was announced as it came; ordering, it was
    // one relayout, ended here.
    if (passing()) {
        (this->*endPassing)();
        return;
    }
    // Dropped here as well, since the signal from found_ may arrive before the one from the games.
    resolved_.reset();
    rebuild();
    endRelayout();
}

void GameOrderModel::relayoutAround(const std::function<void()>& change)
{
    // The change comes after this call, because the persistent indexes must be paired with their
    // found rows while the old order still holds.
    beginRelayout();
    change();
    rebuild();
    endRelayout();
}

std::optional<int> GameOrderModel::rowOf(int foundRow) const
{
    if (foundRow < 0 || foundRow >= found_.rowCount())
        return std::nullopt;
    if (passing())
        return foundRow;
    const int row = where_[static_cast<std::size_t>(foundRow)];
    return row < 0 ? std::nullopt : std::optional<int>(row);
}

const PlayRecord* GameOrderModel::record(int row) const
{
    if (!history_ || row < 0 || row >= rowCount())
        return nullptr;
    return history_->find(games_.name(found_.sourceRow(foundRow(row))));
}

QModelIndex GameOrderModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0 || parent.isValid() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

int GameOrderModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return passing() ? found_.rowCount() : static_cast<int>(rows_.size());
}

QVariant GameOrderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == kFavouriteRole) {
        const PlayRecord* played = record(index.row());
        return played && played->favourite;
    }
    if (role == kOwnOptionsRole)
        return ownSwitches(index.row()) != nullptr;
    QVariant value = found_.data(found_.index(foundRow(index.row())), role);
    // A screen reader says the mark the row shows.
    if (role == Qt::AccessibleTextRole) {
        // Both marks can follow the name, giving "Chess, favourite, own options".
        if (const PlayRecord* played = record(index.row()); played && played->favourite)
            value = tr("%1, favourite").arg(value.toString());
        if (ownSwitches(index.row()))
            value = tr("%1, own options").arg(value.toString());
    }
    return value;
}

std::vector<int> GameOrderModel::nameOrder(int count) const
{
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        order[static_cast<std::size_t>(row)] = row;
    // Without title order the found rows are taken to be in name order already, so each row is its
    // own place.
    if (!byTitle_)
        return order;
    // The keys hold the names' first bytes, so most comparisons look at no name.
    std::vector<NaturalOrder::Key> keys(static_cast<std::size_t>(count));
    std::vector<std::string_view> names(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        names[static_cast<std::size_t>(row)] = games_.sortName(found_.sourceRow(row));
        keys[static_cast<std::size_t>(row)] = NaturalOrder::key(names[static_cast<std::size_t>(row)], 0);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const auto ua = static_cast<std::size_t>(a);
        const auto ub = static_cast<std::size_t>(b);
        if (NaturalOrder::less(keys[ua], names[ua], keys[ub], names[ub]))
            return true;
        if (NaturalOrder::less(keys[ub], names[ub], keys[ua], names[ua]))
            return false;
        // std::sort does not keep equal elements in order; the row number settles equal titles, so
        // titles B, A, A on rows 0, 1, 2 give 1, 2, 0.
        return a < b;
    });
    return order;
}

void GameOrderModel::rebuild()
{
    rows_.clear();
    where_.clear();
    if (passing())
        return;
    const int count = found_.rowCount();
    where_.assign(static_cast<std::size_t>(count), -1);
    // The order by name (or title) places the rest and breaks the others' ties.
    const std::vector<int> byName = nameOrder(count);
    // The reverse of byName: if that is 2, 0, 1, then row 2 has rank 0, row 0 rank 1 and row 1
    // rank 2.
    std::vector<int> rank(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rank[static_cast<std::size_t>(byName[static_cast<std::size_t>(i)])] = i;
    // The games whose records put them in front (or, favourites only, in at
    // all), sorted, then the rest. The sort keys are copied in: a million records sort without a look
    // into each (larger first; ties by the order by name).
    struct Placed {
        // What these two hold depends on the order: the last play and 0, the times and seconds
        // played, the negated year and 0, or both 0, which leaves the rank alone to decide.
        std::int64_t first;
        std::int64_t second;
        int rank;
        int row;
        bool operator<(const Placed& other) const
        {
            if (first != other.first)
                return first > other.first;
            // Most played, (3 times, 250 s) comes before (3, 100 s), and both before (1, 900 s).
            if (second != other.second)
                return second > other.second;
            return rank < other.rank;
        }
    };
    std::vector<Placed> placed;
    const auto placedAs = [this, &rank](const PlayRecord& record, int row) -> Placed {
        const int at = rank[static_cast<std::size_t>(row)];
        if (order_ == Order::LastPlayed)
            return {record.lastPlayed, 0, at, row};
        if (order_ == Order::MostPlayed)
            return {record.timesPlayed, record.secondsPlayed, at, row};
        return {0, 0, at, row};
    };
    const auto wanted = [this](const PlayRecord& record) {
        // Asked first, so a favourite that was never played stays in a favourites-only list; its
        // zeros sort it behind the played ones.
        if (favouritesOnly_)
            return record.favourite;
        if (order_ == Order::LastPlayed)
            return record.lastPlayed > 0;
        if (order_ == Order::MostPlayed)
            return record.timesPlayed > 0;
        return record.favourite;
    };
    if (history_) {
        if (!resolved_)
            resolve();
        for (const Resolved& game : *resolved_) {
            if (!wanted(*game.record))
                continue;
            // A game that found_ leaves out has no found row and is skipped.
            if (const std::optional<int> row = found_.rowOf(game.gameRow))
                placed.push_back(placedAs(*game.record, *row));
        }
    }
    const bool byYear = order_ == Order::Year;
    if (byYear) {
        // Every game (favourites only: those placed) by its year, the earliest
        // first; those with none, or one not valid, last.
        std::vector<bool> favourite;
        // The favourites are read out of placed before it is cleared and filled again by year.
        // Without a history there are none, and the list comes out empty.
        if (favouritesOnly_) {
            favourite.assign(static_cast<std::size_t>(count), false);
            for (const Placed& game : placed)
                favourite[static_cast<std::size_t>(game.row)] = true;
        }
        placed.clear();
        for (int row = 0; row < count; ++row) {
            if (favouritesOnly_ && !favourite[static_cast<std::size_t>(row)])
                continue;
            const GameInfo* info = games_.info(found_.sourceRow(row));
            const int year = info ? GameInfo::yearKey(info->year) : 0;
            // Negated because larger sorts first: 1985 becomes -1985 and comes before -1990. The
            // smallest value puts games without a usable year behind all the others.
            placed.push_back({year > 0 ? -year : std::numeric_limits<std::int64_t>::min(), 0,
                              rank[static_cast<std::size_t>(row)], row});
        }
    }
    std::sort(placed.begin(), placed.end());
    rows_.reserve(favouritesOnly_ ? placed.size() : static_cast<std::size_t>(count));
    for (const Placed& game : placed) {
        // The size before the push is the row the game gets. With four found rows and only row 2
        // placed, rows_ ends as 2, 0, 1, 3 and where_ as 1, 2, 0, 3.
        where_[static_cast<std::size_t>(game.row)] = static_cast<int>(rows_.size());
        rows_.push_back(game.row);
    }
    if (!favouritesOnly_ && !byYear) {
        // The rest in the order by name.
        for (const int row : byName) {
            if (where_[static_cast<std::size_t>(row)] < 0) {
                where_[static_cast<std::size_t>(row)] = static_cast<int>(rows_.size());
                rows_.push_back(row);
            }
        }
    }
    // Done last, on the finished order, so it combines with favourites only and the games left
    // keep their sequence.
    if (ownOptionsOnly_)
        keepOwnOptionsOnly();
}

void GameOrderModel::keepOwnOptionsOnly()
{
    std::erase_if(rows_, [this](int row) {
        return !ownOptions_ || !ownOptions_->contains(LibraryStore::key(games_.name(found_.sourceRow(row))));
    });
    // Removing rows shifts those behind them, so where_ is made anew: if 2, 0, 1, 3 shrinks to 0,
    // 3, it becomes 0, -1, -1, 1. Without own options no row is left.
    std::fill(where_.begin(), where_.end(), -1);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        where_[static_cast<std::size_t>(rows_[i])] = static_cast<int>(i);
}

void GameOrderModel::resolve()
{
    // An empty list still counts as resolved, so a history that matches no game is not searched at
    // every rebuild. history_ must be set here; rebuild() checks it.
    resolved_.emplace();
    const PlayHistory::Records& records = history_->records();
    const std::size_t games = games_.listing().gameCount();
    // With 1000 records the limit is 32000 games: a listing of 40000 is searched once per record,
    // one of 20000 is walked game by game. The two ways may fill resolved_ in different sequence,
    // which does not matter because rebuild() sorts.
    if (records.size() * 32 < games) {
        // Few records: each found in the listing by its name.
        records.forEach([this](std::string_view key, const PlayRecord& record) {
            for (const std::size_t game : games_.listing().rowsIgnoringCase(key))
                resolved_->push_back({&record, static_cast<int>(game)});
        });
        return;
    }
    // Many: each game looked up once.
    for (std::size_t game = 0; game < games; ++game) {
        if (const PlayRecord* found = records.find(LibraryStore::key(games_.listing().game(game))))
            resolved_->push_back({found, static_cast<int>(game)});
    }
}

void GameOrderModel::beginRelayout()
{
    // Sent before the persistent indexes are collected, since views and selections may create
    // theirs in answer to it.
    emit layoutAboutToBeChanged();
    kept_.clear();
    for (const QModelIndex& ours : persistentIndexList())
        kept_.emplace_back(ours, ours.isValid() ? found_.index(foundRow(ours.row())) : QModelIndex());
}

void GameOrderModel::endRelayout()
{
    QModelIndexList from;
    QModelIndexList to;
    for (const auto& [ours, found] : kept_) {
        from.append(ours);
        // rowOf() reads where_, so rebuild() must have run. A game no longer shown gets an invalid
        // index, which takes it out of the selection.
        const std::optional<int> row = found.isValid() ? rowOf(found.row()) : std::nullopt;
        to.append(row ? index(*row) : QModelIndex());
    }
    kept_.clear();
    // The indexes must be moved before layoutChanged(), when views start using them again.
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

}  // namespace vdz
