/*
 * Maps the rows a filter found to the rows shown, in a chosen order and optionally narrowed to
 * favourites or games with own options. Setters and the filter's signals lead to rebuild(), called
 * inside a relayout or a reset; it passes the rows through, reuses a kept order, or makes a new
 * one here or on another thread. Making one matches records with listing rows, gives the games
 * concerned sort keys and sorts them. layOut() then writes rows_, shown row to found row, and
 * where_, its inverse. Work from the other thread comes in through madeArrived(), which checks
 * that it still fits.
 */
#include "catalog/control/game_order_model.h"

#include "catalog/collection/library_store.h"
#include "catalog/collection/natural_order.h"
#include "catalog/collection/play_history.h"
#include "catalog/control/game_filter_model.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/in_parts.h"
#include "platform/os/ascii.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

namespace vdz {

namespace {

// Rows a thread of the first order's parts is worth. Up to every core: the
// parts mostly wait on memory, each for its own look-ups.
std::size_t orderParts(std::size_t count)
{
    return partsFor(count, 65536);
}

// Merges the sorted parts between `bounds` pairwise, side by side.
template <class T>
void mergeParts(std::vector<T>& items, const std::vector<std::size_t>& bounds)
{
    // Part p lies from bounds[p] to bounds[p + 1], and each part must be sorted already. Five
    // parts take three rounds: width 1 merges 0 with 1 and 2 with 3, width 2 merges those pairs,
    // width 4 merges the four with the last one.
    const std::size_t parts = bounds.size() - 1;
    for (std::size_t width = 1; width < parts; width *= 2) {
        const std::size_t merges = (parts + 2 * width - 1) / (2 * width);
        // The merges of one round touch ranges that do not overlap, so they need no lock; the next
        // round builds on their results and must wait for them.
        inParts(merges, merges, [&](std::size_t m, std::size_t, std::size_t) {
            const std::size_t first = m * 2 * width;
            const std::size_t middle = std::min(first + width, parts);
            const std::size_t last = std::min(first + 2 * width, parts);
            // A part without a partner is left for a later round: with five parts and width 1, the
            // third merge has first 4 and middle and last both 5.
            if (middle < last)
                std::inplace_merge(items.begin() + static_cast<std::ptrdiff_t>(bounds[first]),
                                   items.begin() + static_cast<std::ptrdiff_t>(bounds[middle]),
                                   items.begin() + static_cast<std::ptrdiff_t>(bounds[last]));
        });
    }
}

// Sorts in parts side by side, then merges them.
template <class T>
void sortInParts(std::vector<T>& items)
{
    const std::size_t parts = orderParts(items.size());
    std::vector<std::size_t> bounds(parts + 1);
    // Spreads the remainder over the parts and ends exactly at the size: 10 items in 3 parts give
    // the bounds 0, 3, 6, 10. There must be at least one part, or this divides by zero.
    for (std::size_t p = 0; p <= parts; ++p)
        bounds[p] = items.size() * p / parts;
    inParts(parts, parts, [&](std::size_t p, std::size_t, std::size_t) {
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
                  items.begin() + static_cast<std::ptrdiff_t>(bounds[p + 1]));
    });
    mergeParts(items, bounds);
}

}  // namespace

GameOrderModel::GameOrderModel(GameFilterModel& found, GameListModel& games, QObject* parent)
    : QAbstractListModel(parent), found_(found), games_(games)
{
    // The games' rows move under the stage below without a word while it
    // filters: which rows the records are on is found again.
    connect(&games, &QAbstractItemModel::rowsInserted, this, [this] { forget(); });
    connect(&games, &QAbstractItemModel::rowsRemoved, this, [this] { forget(); });
    connect(&games, &QAbstractItemModel::modelReset, this, [this] { forget(); });
    connect(&games, &QAbstractItemModel::rowsMoved, this, [this] { forget(); });
    connect(&games, &QAbstractItemModel::dataChanged, this, [this] { forget(); });
    // The reset is opened here and closed after the rebuild below, so the views do not see rows_
    // while it still numbers the old found rows.
    connect(&found, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&found, &QAbstractItemModel::modelReset, this, [this] {
        forget();
        // Nothing is kept across a reset: an order made elsewhere shows none meanwhile.
        rows_.clear();
        // With rows_ empty and these two false, rebuild() takes it that nothing was shown before,
        // and may leave the list empty while the order is made on another thread.
        laidPassing_ = false;
        shownFollows_ = false;
        rebuild();
        endResetModel();
    });
    // Passing through, found rows and shown rows have the same numbers, so the announcement goes
    // on unchanged. In an order, a run of found rows may be scattered, so the whole change becomes
    // one relayout.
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
                // arms of the conditional the same type.
                passing() ? (void)beginMoveRows(QModelIndex(), first, last, QModelIndex(), row) : beginRelayout();
            });
    connect(&found, &QAbstractItemModel::rowsMoved, this, [this] { changedBelow(&GameOrderModel::endMoveRows); });
    connect(&found, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginRelayout(); });
    // Find's new text: the same games on the same rows.
    connect(&found, &QAbstractItemModel::layoutChanged, this, [this] {
        // Only the orders go. The matched records name rows of the listing, which have not moved,
        // while the orders are numbered by found rows, which have.
        forgetOrders();
        shownFollows_ = false;
        rebuild();
        endRelayout();
    });
    connect(&found, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                // The found row is the shown row here, so the signal is passed on with the same
                // range and roles.
                if (passing()) {
                    forget();
                    emit dataChanged(index(first.row()), index(last.row()), roles);
                    return;
                }
                // A renamed game may have another record, so another place.
                relayoutAround([this] {
                    forget();
                    shownFollows_ = false;
                });
            });
}

void GameOrderModel::setHistory(const PlayHistory* history)
{
    // The matches hold pointers into the old history's records, so they are dropped before the
    // rebuild can use them with the new one.
    relayoutAround([this, history] {
        history_ = history;
        forget();
    });
}

void GameOrderModel::setOrder(const GameSort& order)
{
    // An order is known by its address, here and wherever kept or arriving orders are compared, so
    // the object must stay alive while this model may use it. Kept orders are not dropped: going
    // back to an earlier one can reuse its placing.
    if (&order != order_)
        relayoutAround([this, &order] { order_ = &order; });
}

void GameOrderModel::setFavouritesOnly(bool only)
{
    if (only != favouritesOnly_)
        relayoutAround([this, only] { favouritesOnly_ = only; });
}

void GameOrderModel::setTitleOrder(bool byTitle)
{
    if (byTitle != byTitle_)
        relayoutAround([this, byTitle] {
            // The order by name or title breaks ties in the kept orders too, so they cannot
            // outlast the switch.
            byTitle_ = byTitle;
            forgetOrders();
        });
}

void GameOrderModel::setOwnOptions(const OwnOptions* own)
{
    // Not compared with the old pointer: the same object may hold other options by now, and the
    // marks and the filter by own options depend on its content.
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
    // Goes from shown row to found row to listing row to name, whose key the options are stored
    // under. The result points into that map and lasts no longer than its entry.
    const auto found = ownOptions_->find(LibraryStore::key(games_.name(found_.sourceRow(foundRow(row)))));
    return found == ownOptions_->end() ? nullptr : &found->second;
}

void GameOrderModel::recordChanged(const std::string& key)
{
    // Comes first, since the history may keep its records in another object by now; entries
    // pointing into the old one must not be mixed with a new one.
    followRecords();
    // A making on another thread may be reading the same matches, so they are copied before they
    // are changed while anyone else holds them.
    if (resolved_ && history_) {
        // Only that game's rows are found again (its record may be gone).
        if (resolved_.use_count() > 1)
            resolved_ = std::make_shared<ResolvedGames>(*resolved_);
        // Names that differ only in case share one key, so one record can belong to several rows.
        const std::vector<std::size_t> rows = games_.listing().rowsIgnoringCase(key);
        std::erase_if(*resolved_, [&rows](const Resolved& r) {
            return std::find(rows.begin(), rows.end(), static_cast<std::size_t>(r.gameRow)) != rows.end();
        });
        if (const GameRecord* record = history_->records().find(key)) {
            for (const std::size_t game : rows)
                resolved_->push_back({record, static_cast<int>(game)});
        }
    }
    // The kept orders are not mended now: each notes the found rows concerned, and keptPlaced()
    // moves those games when that order is next used. Games the filter hides have no found row and
    // are skipped.
    if (!orders_.empty()) {
        for (const std::size_t game : games_.listing().rowsIgnoringCase(key)) {
            if (const std::optional<int> row = found_.rowOf(static_cast<int>(game))) {
                for (KeptOrder& kept : orders_)
                    kept.changed.push_back(*row);
            }
        }
    }
    refresh();
}

void GameOrderModel::followRecords()
{
    // Compares addresses, not contents: the matches point into one particular records object and
    // are of use only while the history still has that one.
    if (resolved_ && (!history_ || &history_->records() != resolvedFrom_))
        resolved_.reset();
}

void GameOrderModel::historyChanged()
{
    forget();
    refresh();
}

void GameOrderModel::refresh()
{
    // No row moves while passing through, so telling the two mark roles is enough and the views
    // need not lay out again.
    if (passing()) {
        // The marks only.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {kFavouriteRole, kOwnOptionsRole});
        return;
    }
    // Nothing to change here: the rebuild itself takes in what the caller has noted or dropped
    // beforehand.
    relayoutAround([] {});
}

void GameOrderModel::changedBelow(void (GameOrderModel::*endPassing)())
{
    // Passing through, the change was announced as it came; ordering, it was
    // one relayout, ended here.
    forget();
    // passing() must answer as it did when the first half of the change was announced, or a begin
    // call would be closed by the wrong end call.
    if (passing()) {
        (this->*endPassing)();
        return;
    }
    shownFollows_ = false;
    rebuild();
    endRelayout();
}

void GameOrderModel::relayoutAround(const std::function<void()>& change)
{
    // The order of the steps matters: beginRelayout() reads the old rows to note which game each
    // held index is on, so the change must come after it, and endRelayout() needs the rebuilt rows
    // to find those games again.
    beginRelayout();
    change();
    rebuild();
    endRelayout();
}

std::optional<int> GameOrderModel::rowOf(int foundRow) const
{
    // Outside passing, where_ has one entry for each found row and -1 for a row that is not shown,
    // so the range is checked before it is read.
    if (foundRow < 0 || foundRow >= found_.rowCount())
        return std::nullopt;
    if (passing())
        return foundRow;
    const int row = where_[static_cast<std::size_t>(foundRow)];
    return row < 0 ? std::nullopt : std::optional<int>(row);
}

const GameRecord* GameOrderModel::record(int row) const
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
    // rows_ is empty while passing through, so the count must come from the filter then.
    return passing() ? found_.rowCount() : static_cast<int>(rows_.size());
}

QVariant GameOrderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == kFavouriteRole) {
        const GameRecord* played = record(index.row());
        return played && played->favourite;
    }
    if (role == kOwnOptionsRole)
        return ownSwitches(index.row()) != nullptr;
    // Roles other than the two marks are answered by the stage below, for the found row behind
    // this one.
    QVariant value = found_.data(found_.index(foundRow(index.row())), role);
    // A screen reader says the mark the row shows.
    if (role == Qt::AccessibleTextRole) {
        if (const GameRecord* played = record(index.row()); played && played->favourite)
            value = tr("%1, favourite").arg(value.toString());
        if (ownSwitches(index.row()))
            value = tr("%1, own options").arg(value.toString());
    }
    return value;
}

std::vector<int> GameOrderModel::nameOrder(int count) const
{
    // The result lists found rows by place. Without titles that is 0, 1, 2 and so on, the found
    // rows' own sequence standing as the order by name.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        order[static_cast<std::size_t>(row)] = row;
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
        // Equal names fall back to the lower found row, so no two rows compare equal and the
        // result is the same on each run.
        if (NaturalOrder::less(keys[ua], names[ua], keys[ub], names[ub]))
            return true;
        if (NaturalOrder::less(keys[ub], names[ub], keys[ua], names[ua]))
            return false;
        return a < b;
    });
    return order;
}

void GameOrderModel::forgetOrders()
{
    // An empty byName_ no longer matches the number of found rows, which is how rebuild() knows to
    // make the order by name and the ranks again.
    byName_.clear();
    rank_.clear();
    orders_.clear();
}

void GameOrderModel::forget()
{
    resolved_.reset();
    forgetOrders();
}

std::optional<int> GameOrderModel::Inputs::foundRow(int gameRow) const
{
    // Without a filter's list a listing row is its own found row. Otherwise the list must be
    // ascending for the binary search: with 2, 5, 9 shown, listing row 5 is found row 1, while 6
    // stops at the 9 and is not found.
    if (!shown)
        return gameRow >= 0 && static_cast<std::size_t>(gameRow) < listing->gameCount() ? std::optional<int>(gameRow)
                                                                                        : std::nullopt;
    const auto at = std::lower_bound(shown->begin(), shown->end(), gameRow);
    if (at == shown->end() || *at != gameRow)
        return std::nullopt;
    return static_cast<int>(at - shown->begin());
}

const GameInfo* GameOrderModel::Inputs::info(int row) const
{
    return information ? information->find(listing->game(static_cast<std::size_t>(sourceRow(row)))) : nullptr;
}

GameOrderModel::Inputs GameOrderModel::inputs() const
{
    // Filled with plain pointers into the present state, so it is for use at once on this thread.
    // Work elsewhere goes through Made, which holds what its own Inputs point to.
    Inputs in;
    in.listing = &games_.listing();
    in.records = history_ ? &history_->records() : nullptr;
    in.shown = found_.shownRows();
    in.information = games_.information().get();
    in.rank = &rank_;
    in.order = order_;
    in.favouritesOnly = favouritesOnly_;
    return in;
}

std::optional<GameOrderModel::Placed> GameOrderModel::placedOf(const Inputs& in, int row, const GameRecord* record)
{
    // The place in the order by name goes in after the two sort keys, to settle games whose keys
    // are equal.
    const int at = (*in.rank)[static_cast<std::size_t>(row)];
    if (in.order->byInformation) {
        // Every game (favourites only: the favourites) by its information.
        if (in.favouritesOnly && !(record && record->favourite))
            return std::nullopt;
        const GameSort::Keys keys = in.order->keys(record, in.info(row));
        return Placed{keys.first, keys.second, at, row};
    }
    // The games whose records put them in front (or, favourites only, in at all).
    // By name nothing goes in front: that order comes here only for titles,
    // a filter or favourites only.
    if (!record || (!in.order->inFront && !in.favouritesOnly))
        return std::nullopt;
    // With favourites only, being a favourite decides alone; whether the order would put the game
    // in front is not asked.
    if (!(in.favouritesOnly ? record->favourite : in.order->inFront(*record)))
        return std::nullopt;
    const GameSort::Keys keys = in.order->keys(record, nullptr);
    return Placed{keys.first, keys.second, at, row};
}

namespace {

// Work in parts looks at this every so many games, to end soon once its order is no longer wanted.
constexpr std::size_t kStopLook = 4096;

bool stopped(const std::atomic<bool>* stop, std::size_t i)
{
    // Looks at row numbers divisible by 4096, so a part beginning at 5000 looks first at 8192. A
    // null flag means the work cannot be stopped. Relaxed loading is enough, as no other data is
    // read on the strength of this flag.
    return stop && i % kStopLook == 0 && stop->load(std::memory_order_relaxed);
}

}  // namespace

std::vector<GameOrderModel::Placed> GameOrderModel::placeAll(const Inputs& in, const ResolvedGames* resolved,
                                                             const std::atomic<bool>* stop)
{
    // The sort keys are copied in: a million records sort without a look into each.
    std::vector<std::vector<Placed>> parts;
    // The ranks have one entry for each found row, so their size is the number of rows to
    // consider.
    const std::size_t count = in.rank->size();
    if (in.order->byInformation) {
        std::vector<const GameRecord*> records;
        if (in.favouritesOnly && in.records) {
            // Turns the matches into a table by found row, as the loop below walks rows and not
            // records. It is needed for favourites only; otherwise the table stays empty and the
            // order goes by information alone.
            records.assign(count, nullptr);
            for (const Resolved& game : *resolved) {
                if (const std::optional<int> row = in.foundRow(game.gameRow))
                    records[static_cast<std::size_t>(*row)] = game.record;
            }
        }
        parts.resize(orderParts(count));
        // Each part appends to its own vector, so the threads share nothing they write.
        inParts(count, parts.size(), [&](std::size_t part, std::size_t begin, std::size_t end) {
            for (std::size_t row = begin; row < end; ++row) {
                if (stopped(stop, row))
                    return;
                const GameRecord* record = records.empty() ? nullptr : records[row];
                if (in.favouritesOnly && !record)
                    continue;
                if (const std::optional<Placed> game = placedOf(in, static_cast<int>(row), record))
                    parts[part].push_back(*game);
            }
        });
    } else if (in.records) {
        // `resolved` must not be null from here on: a caller that passes records without an order
        // by information has to match them first.
        parts.resize(orderParts(resolved->size()));
        inParts(resolved->size(), parts.size(), [&](std::size_t part, std::size_t begin, std::size_t end) {
            parts[part].reserve(end - begin);
            for (std::size_t i = begin; i < end; ++i) {
                if (stopped(stop, i))
                    return;
                const int game = (*resolved)[i].gameRow;
                if (const std::optional<int> row = in.shown ? in.foundRow(game) : game) {
                    if (const std::optional<Placed> at = placedOf(in, *row, (*resolved)[i].record))
                        parts[part].push_back(*at);
                }
            }
        });
    } else {
        return {};
    }
    // A stopped part may have left off midway, so nothing is returned. The caller must look at the
    // flag to tell this from an order that places no game.
    if (stop && stop->load())
        return {};
    std::vector<Placed> placed = joined(parts);
    sortInParts(placed);
    return placed;
}

const std::vector<GameOrderModel::Placed>* GameOrderModel::keptPlaced()
{
    const auto kept = std::find_if(orders_.begin(), orders_.end(), [this](const KeptOrder& o) {
        return o.order == order_ && o.favouritesOnly == favouritesOnly_;
    });
    if (kept == orders_.end())
        return nullptr;
    // Moves the order asked for to the back, and keep() drops from the front, so the one unused
    // longest goes first: from A, B, C, D, asking for B leaves A, C, D, B.
    std::rotate(kept, kept + 1, orders_.end());
    KeptOrder& last = orders_.back();
    std::vector<int>& changed = last.changed;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // Every game put back shifts those behind it in the vector, so past 256 changed rows the order
    // is thrown away and made anew.
    if (changed.size() > 256) {
        orders_.pop_back();
        return nullptr;
    }
    // Each changed game taken out and put back where its record puts it now.
    if (!changed.empty()) {
        // The old entries go before new ones are put in: they still carry the old keys, and a game
        // left in would appear twice. `changed` is sorted by now, as the binary search needs.
        std::erase_if(last.placed, [&changed](const Placed& game) {
            return std::binary_search(changed.begin(), changed.end(), game.row);
        });
    }
    const Inputs in = inputs();
    for (const int row : changed) {
        const GameRecord* record = history_ ? history_->find(games_.name(found_.sourceRow(row))) : nullptr;
        // upper_bound keeps the vector sorted. A game whose record no longer earns it a place
        // yields nothing and stays out.
        if (const std::optional<Placed> game = placedOf(in, row, record))
            last.placed.insert(std::upper_bound(last.placed.begin(), last.placed.end(), *game), *game);
    }
    changed.clear();
    // Points into orders_, so it is good only until the kept orders next change.
    return &last.placed;
}

const std::vector<GameOrderModel::Placed>& GameOrderModel::keep(std::vector<Placed> placed)
{
    // Few enough kept that the largest (a record a game) stays a few times the records' own size.
    constexpr std::size_t kKept = 4;
    // Added at the back as the latest used, with no changed rows pending; a fifth order pushes out
    // the one at the front.
    orders_.push_back({order_, favouritesOnly_, std::move(placed), {}});
    if (orders_.size() > kKept)
        orders_.erase(orders_.begin());
    return orders_.back().placed;
}

// An order made off the window's thread, and what it was made of: what the
// games and records were then, held while it is made.
struct GameOrderModel::Made {
    // Held by shared pointer: a change to the games meanwhile is made to a copy, so the other
    // thread reads a listing that stands still.
    std::shared_ptr<const GameListing> listing;
    std::shared_ptr<const GameRecords> records;
    // Copied, like the ranks, because the filter and this model change their own in place.
    std::optional<std::vector<int>> shown;
    std::shared_ptr<const GameInfoFile> information;
    std::vector<int> rank;
    const GameSort* order = nullptr;
    bool favouritesOnly = false;
    std::shared_ptr<ResolvedGames> resolved;  // given, or made there
    bool resolvedMade = false;
    std::vector<Placed> placed;
    // Set last on the other thread; while it is false the rest may be half made and must not be
    // shown.
    bool done = false;

    Inputs inputs() const
    {
        Inputs in;
        in.listing = listing.get();
        in.records = records.get();
        in.shown = shown ? &*shown : nullptr;
        in.information = information.get();
        in.rank = &rank;
        in.order = order;
        in.favouritesOnly = favouritesOnly;
        return in;
    }
};

bool GameOrderModel::startMaking()
{
    // Comes before resolved_ is handed over, so the matches given along belong to the records
    // given along.
    followRecords();
    auto made = std::make_shared<Made>();
    made->listing = games_.sharedListing();
    if (history_)
        made->records = history_->shared();
    if (const std::vector<int>* shown = found_.shownRows())
        made->shown = *shown;
    made->information = games_.information();
    made->rank = rank_;
    made->order = order_;
    made->favouritesOnly = favouritesOnly_;
    made->resolved = resolved_;
    // An order by information that shows every game reads no record, so the matching can be
    // spared.
    const bool needsRecords = made->records && (!order_->byInformation || favouritesOnly_);
    making_ = Background::run(
        this,
        [made, needsRecords](Background::Job& job) {
            const Inputs in = made->inputs();
            bool placed = false;
            if (needsRecords && !made->resolved) {
                // An order by records is placed while they are found.
                placed = !in.order->byInformation;
                made->resolved =
                    std::make_shared<ResolvedGames>(resolveAll(in, &job.givenUp(), placed ? &made->placed : nullptr));
                made->resolvedMade = true;
            }
            if (job.givenUp())
                return;
            if (!placed)
                made->placed = placeAll(in, made->resolved.get(), &job.givenUp());
            made->done = !job.givenUp();
        },
        [this, made] { madeArrived(made); });
    // False when no work was started; rebuild() then makes the order itself.
    return static_cast<bool>(making_);
}

void GameOrderModel::madeArrived(const std::shared_ptr<Made>& made)
{
    // Cleared first, so that a making_ set at the end can only mean that the rebuild below has
    // started another.
    making_ = {};
    // What it was made of must be what the games and the records are still:
    // any change meanwhile drops it before it comes, this is the last look.
    const bool current = made->done && made->order == order_ && made->favouritesOnly == favouritesOnly_
        && made->listing == games_.sharedListing() && made->rank == rank_
        && made->records == (history_ ? history_->shared() : nullptr) && !passing();
    beginRelayout();
    // Equal pointers are enough for the listing, since a change made while it was shared went to a
    // copy with another address. The ranks are compared by value, as Made holds its own copy.
    if (current) {
        if (made->resolvedMade) {
            // The matches found on the other thread are taken over, with the records they point
            // into, so that the next order by records need not match again.
            resolved_ = std::move(made->resolved);
            resolvedFrom_ = made->records.get();
        }
        layOut(keep(std::move(made->placed)));
    } else {
        rebuild();
    }
    endRelayout();
    // Not sent when the result was stale and another making has begun: the order has not arrived
    // yet.
    if (!making_)
        emit orderArrived();
}

void GameOrderModel::rebuild()
{
    // Whatever was being made is stale now.
    making_.drop();
    // Reads whether the rows laid last still number the present found rows, and sets it true at
    // once for the rows about to be laid.
    const bool follows = std::exchange(shownFollows_, true);
    const int count = found_.rowCount();
    // After passing through, rows_ is empty though rows were shown, so the count decides: the
    // present one if the rows still follow, else the one noted at the last laying.
    const bool shownNone = laidPassing_ ? (follows ? count : laidCount_) == 0 : rows_.empty();
    if (passing()) {
        rows_.clear();
        where_.clear();
        laidPassing_ = true;
        laidCount_ = count;
        return;
    }
    // Also true after forgetOrders(), which empties byName_. The kept orders go as well, for their
    // entries carry the old ranks.
    if (byName_.size() != static_cast<std::size_t>(count)) {
        // The order by name (or title) places the rest and breaks the others' ties.
        orders_.clear();
        byName_ = nameOrder(count);
        // rank_ is the inverse of byName_: with rows 2, 0, 1 by name, row 0 has rank 1, row 1 rank
        // 2 and row 2 rank 0.
        rank_.assign(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i)
            rank_[static_cast<std::size_t>(byName_[static_cast<std::size_t>(i)])] = i;
    }
    followRecords();
    if (const std::vector<Placed>* placed = keptPlaced()) {
        layOut(*placed);
        return;
    }
    // Made from nothing: many games off this thread, keeping the rows shown
    // while they still follow the found ones, or none shown before.
    const bool anyToPlace = history_ || order_->byInformation;
    // If rows were shown but no longer follow the found ones, they would name the wrong games
    // during the wait, so the order is made here at once, however many games there are.
    if (anyToPlace && static_cast<std::size_t>(count) >= offThreadFrom_ && (follows || shownNone)) {
        // -1 throughout where_ says that no found row is shown, which matches the empty rows_.
        if (!follows || shownNone) {
            rows_.clear();
            where_.assign(static_cast<std::size_t>(count), -1);
        } else if (laidPassing_) {
            // As passed through: the found rows as they are.
            rows_.resize(static_cast<std::size_t>(count));
            std::iota(rows_.begin(), rows_.end(), 0);
            where_ = rows_;
        }
        // The model no longer passes through, so the rows set above are what it answers from while
        // the order is made.
        laidPassing_ = false;
        if (startMaking())
            return;
    }
    // The same condition as in startMaking(): placeAll() needs the matches exactly for orders by
    // records and for favourites only.
    if (history_ && !resolved_ && (!order_->byInformation || favouritesOnly_))
        resolve();
    layOut(keep(placeAll(inputs(), resolved_.get(), nullptr)));
}

void GameOrderModel::layOut(const std::vector<Placed>& placed)
{
    const int count = found_.rowCount();
    laidPassing_ = false;
    laidCount_ = count;
    rows_.clear();
    where_.assign(static_cast<std::size_t>(count), -1);
    // Such an order has already placed each game it shows, so there is no rest to fill in by name.
    const bool everyPlaced = order_->byInformation;
    rows_.reserve(favouritesOnly_ || everyPlaced ? placed.size() : static_cast<std::size_t>(count));
    // Both directions are written together. With four found rows, row 3 placed in front and the
    // rest by name, rows_ becomes 3, 0, 1, 2 and where_ 1, 2, 3, 0.
    for (const Placed& game : placed) {
        where_[static_cast<std::size_t>(game.row)] = static_cast<int>(rows_.size());
        rows_.push_back(game.row);
    }
    if (!favouritesOnly_ && !everyPlaced) {
        // The rest in the order by name.
        for (const int row : byName_) {
            // A found row that has its place already is not put in a second time.
            if (where_[static_cast<std::size_t>(row)] < 0) {
                where_[static_cast<std::size_t>(row)] = static_cast<int>(rows_.size());
                rows_.push_back(row);
            }
        }
    }
    // Comes last, as it thins out the finished rows; the kept orders stay whole and serve again
    // once the filter is off.
    if (ownOptionsOnly_)
        keepOwnOptionsOnly();
}

void GameOrderModel::keepOwnOptionsOnly()
{
    // Without any options set, no row is left.
    std::erase_if(rows_, [this](int row) {
        return !ownOptions_ || !ownOptions_->contains(LibraryStore::key(games_.name(found_.sourceRow(row))));
    });
    // Taking rows out moves up those behind, so where_ is written anew: rows 3, 0, 2 without row 0
    // become 3, 2, and where_ becomes -1, -1, 1, 0.
    std::fill(where_.begin(), where_.end(), -1);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        where_[static_cast<std::size_t>(rows_[i])] = static_cast<int>(i);
}

void GameOrderModel::resolve()
{
    // Needs history_ to be set, since resolveAll() reads the records without a test. No flag is
    // passed: on this thread the work runs to its end.
    resolved_ = std::make_shared<ResolvedGames>(resolveAll(inputs(), nullptr));
    resolvedFrom_ = &history_->records();
}

GameOrderModel::ResolvedGames GameOrderModel::resolveAll(const Inputs& in, const std::atomic<bool>* stop,
                                                         std::vector<Placed>* placed)
{
    const GameRecords& records = *in.records;
    const GameListing& listing = *in.listing;
    const std::size_t games = listing.gameCount();
    // Picks the cheaper direction. For 100000 games, 1000 records count as 32000 and are each
    // looked up in the listing; 4000 count as 128000, and the games are looked up in the records.
    if (records.size() * 32 < games) {
        // Few records: each found in the listing by its name, in parts side by side.
        std::vector<std::pair<std::string_view, const GameRecord*>> keyed;
        keyed.reserve(records.size());
        records.forEach([&keyed](std::string_view key, const GameRecord& record) { keyed.emplace_back(key, &record); });
        // A record weighs as much as 32 rows when the work is split, the same weight as in the
        // test above.
        std::vector<ResolvedGames> parts(orderParts(keyed.size() * 32));
        inParts(keyed.size(), parts.size(), [&](std::size_t part, std::size_t begin, std::size_t end) {
            for (std::size_t r = begin; r < end; ++r) {
                if (stopped(stop, r))
                    return;
                for (const std::size_t game : listing.rowsIgnoringCase(keyed[r].first))
                    parts[part].push_back({keyed[r].second, static_cast<int>(game)});
            }
        });
        ResolvedGames resolved = joined(parts);
        if (placed && !in.order->byInformation)
            *placed = placeAll(in, &resolved, stop);
        return resolved;
    }
    // Many: each game looked up once, the games in parts side by side, each
    // part's a batch at a time so that the look-ups overlap.
    const bool placing = placed && !in.order->byInformation;
    std::vector<ResolvedGames> parts(orderParts(games));
    std::vector<std::vector<Placed>> placedParts(placing ? parts.size() : 0);
    inParts(games, parts.size(), [&](std::size_t part, std::size_t begin, std::size_t end) {
        constexpr std::size_t kBatch = 256;
        std::array<std::string_view, kBatch> names;
        std::array<std::string_view, kBatch> keys;
        std::array<const GameRecord*, kBatch> found;
        std::string upper;
        parts[part].reserve(end - begin);
        if (placing)
            placedParts[part].reserve(end - begin);
        for (std::size_t from = begin; from < end; from += kBatch) {
            if (stop && stop->load(std::memory_order_relaxed))
                return;
            // The last batch takes what is left: 600 games go as 256, 256 and 88.
            const std::size_t batch = std::min(kBatch, end - from);
            std::size_t bytes = 0;
            // The lengths are added up first so that the buffer gets its full size once. Growing
            // it after the views into it were made could leave them pointing at freed memory.
            for (std::size_t i = 0; i < batch; ++i) {
                names[i] = listing.game(from + i);
                bytes += names[i].size();
            }
            // The keys side by side in one buffer, no string made a game.
            upper.resize(bytes);
            char* at = upper.data();
            for (std::size_t i = 0; i < batch; ++i) {
                keys[i] = {at, names[i].size()};
                // Upper-casing ASCII letters changes no length, so each key is as long as its
                // name, and the end returned here is where the next key begins.
                at = std::transform(names[i].begin(), names[i].end(), at,
                                    [](char c) { return ascii::toUpper(c); });  // as LibraryStore::key
            }
            // One call for the whole batch. `found` gets one entry for each key, in the same
            // order, and a null one means that the game has no record.
            records.findEach({keys.data(), batch}, found.data());
            for (std::size_t i = 0; i < batch; ++i) {
                if (!found[i])
                    continue;
                const int game = static_cast<int>(from + i);
                parts[part].push_back({found[i], game});
                if (!placing)
                    continue;
                // Without a filter the listing row is the found row. A game the filter hides keeps
                // its match, for later orders, but gets no place in this one.
                if (const std::optional<int> row = in.shown ? in.foundRow(game) : game) {
                    if (const std::optional<Placed> placedGame = placedOf(in, *row, found[i]))
                        placedParts[part].push_back(*placedGame);
                }
            }
        }
        // mergedParts() below merges these, so each part must be sorted on its own first.
        if (placing)
            std::sort(placedParts[part].begin(), placedParts[part].end());
    });
    // After a stop the matches may be incomplete and `placed` is left untouched; the caller looks
    // at the flag before using either.
    if (!placing || (stop && stop->load()))
        return joined(parts);
    // Each a while on fresh memory: side by side.
    ResolvedGames resolved;
    // The two halves read different parts and write different results, so neither waits for the
    // other.
    inParts(2, 2, [&](std::size_t p, std::size_t, std::size_t) {
        if (p == 0)
            *placed = mergedParts(placedParts);
        else
            resolved = joined(parts);
    });
    return resolved;
}

void GameOrderModel::beginRelayout()
{
    // The signal goes out before the held indexes are listed, because a view may answer it by
    // taking more of them, and those have to be carried over as well.
    emit layoutAboutToBeChanged();
    kept_.clear();
    // Runs while rows_ is still the old one: each held index is noted with the found row its game
    // is on.
    for (const QModelIndex& ours : persistentIndexList())
        kept_.emplace_back(ours, ours.isValid() ? found_.index(foundRow(ours.row())) : QModelIndex());
}

void GameOrderModel::endRelayout()
{
    QModelIndexList from;
    QModelIndexList to;
    for (const auto& [ours, found] : kept_) {
        from.append(ours);
        // A game that has gone or is no longer shown gets an invalid index, so a selection on it
        // ends and does not slip to another game.
        const std::optional<int> row = found.isValid() ? rowOf(found.row()) : std::nullopt;
        to.append(row ? index(*row) : QModelIndex());
    }
    kept_.clear();
    // The held indexes are moved before layoutChanged goes out, as the views read them when they
    // hear it.
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

}  // namespace vdz
