/*
 * Maps the rows of the games' list to the rows shown: one to one without a find text, and through
 * the ascending source rows in rows_ while filtering. A new text changes rows_ between
 * beginRelayout and endRelayout, which carry the persistent indexes over. A change of the games
 * arrives as signals from their list, and the handlers bring folded_ in step first and rows_ after
 * it, since matching reads the folded names. Source rows are found in rows_ by binary search, so
 * it must stay sorted throughout.
 */
#include "catalog/control/game_filter_model.h"

#include "catalog/control/game_list_model.h"

#include <algorithm>
#include <iterator>

namespace vdz {

GameFilterModel::GameFilterModel(GameListModel& games, QObject* parent) : QAbstractListModel(parent), games_(games)
{
    connect(&games, &QAbstractItemModel::modelAboutToBeReset, this, &GameFilterModel::sourceAboutToBeReset);
    connect(&games, &QAbstractItemModel::modelReset, this, &GameFilterModel::sourceReset);
    connect(&games, &QAbstractItemModel::rowsAboutToBeInserted, this, &GameFilterModel::sourceAboutToInsert);
    connect(&games, &QAbstractItemModel::rowsInserted, this, &GameFilterModel::sourceInserted);
    connect(&games, &QAbstractItemModel::rowsAboutToBeRemoved, this, &GameFilterModel::sourceAboutToRemove);
    connect(&games, &QAbstractItemModel::rowsRemoved, this, &GameFilterModel::sourceRemoved);
    connect(&games, &QAbstractItemModel::rowsAboutToBeMoved, this, &GameFilterModel::sourceAboutToMove);
    connect(&games, &QAbstractItemModel::rowsMoved, this, &GameFilterModel::sourceMoved);
    connect(&games, &QAbstractItemModel::dataChanged, this, &GameFilterModel::sourceDataChanged);
    // The titles' folded forms are made again at the next new text after any change.
    connect(&games, &QAbstractItemModel::modelReset, this, [this] { titlesFolded_ = false; });
    connect(&games, &QAbstractItemModel::dataChanged, this, [this] { titlesFolded_ = false; });
    connect(&games, &QAbstractItemModel::rowsInserted, this, [this] { titlesFolded_ = false; });
    connect(&games, &QAbstractItemModel::rowsRemoved, this, [this] { titlesFolded_ = false; });
    connect(&games, &QAbstractItemModel::rowsMoved, this, [this] { titlesFolded_ = false; });
}

// Gives nothing for a game that is filtered out. With rows_ {2, 5, 9}, source row 5 is shown at
// row 1, while a search for 4 stops at the 5 and fails the comparison.
std::optional<int> GameFilterModel::rowOf(int sourceRow) const
{
    if (!filtering_) {
        if (sourceRow < 0 || sourceRow >= games_.rowCount())
            return std::nullopt;
        return sourceRow;
    }
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), sourceRow);
    if (at == rows_.end() || *at != sourceRow)
        return std::nullopt;
    return static_cast<int>(at - rows_.begin());
}

QModelIndex GameFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0 || parent.isValid() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

int GameFilterModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return filtering_ ? static_cast<int>(rows_.size()) : games_.rowCount();
}

QVariant GameFilterModel::data(const QModelIndex& index, int role) const
{
    // The range is checked before sourceRow, which indexes rows_ without a check.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return games_.data(games_.index(sourceRow(index.row())), role);
}

void GameFilterModel::setFilterText(const QString& text)
{
    if (text == text_)
        return;
    // Empty when no filter was on, which makes refilter search all games instead of narrowing
    // rows_.
    const std::string previous = filtering_ ? needle_ : std::string();
    // Must come before filtering_ and rows_ change, since it finds the games behind the persistent
    // indexes through them.
    beginRelayout();
    text_ = text;
    needle_ = FoldedNames::fold(text);
    if (text.isEmpty()) {
        // folded_ and indexed_ stay as they are, so the names are still followed and the next text
        // need not fold them all again.
        filtering_ = false;
        rows_.clear();
    } else {
        if (!indexed_)
            folded_.assign(games_.listing());
        indexed_ = true;
        filtering_ = true;
        refilter(previous);
    }
    endRelayout();
}

void GameFilterModel::prepare(bool finding)
{
    indexed_ = finding;
    if (finding)
        folded_.assign(games_.listing());
    else
        folded_.clear();
}

// Here rows_ is both what is searched and what is replaced. The assignment happens only after
// withTitles has returned, so its pointer to the old rows holds during the search.
void GameFilterModel::refilter(const std::string& previousNeedle)
{
    // Text typed on to the end (or anywhere) narrows: only the games shown
    // can still match.
    if (!previousNeedle.empty() && needle_.find(previousNeedle) != std::string::npos)
        rows_ = withTitles(folded_.matching(needle_, rows_), &rows_);
    else
        rows_ = withTitles(folded_.matching(needle_), nullptr);
}

// A game found both ways must come out once: {1, 4} by name and {4, 6} by title give {1, 4, 6}.
// The union needs both inputs ascending.
std::vector<int> GameFilterModel::withTitles(std::vector<int> byName, const std::vector<int>* candidates)
{
    if (!games_.showsTitles())
        return byName;
    // Filled in row order, so that a position in titles_ is a source row. A change of the games
    // can break that, hence the rebuild of the whole.
    if (!titlesFolded_) {
        titles_.clear();
        for (int row = 0; row < games_.rowCount(); ++row)
            titles_.insert(static_cast<std::size_t>(row), games_.title(row));
        titlesFolded_ = true;
    }
    const std::vector<int> byTitle = candidates ? titles_.matching(needle_, *candidates) : titles_.matching(needle_);
    std::vector<int> both;
    both.reserve(byName.size() + byTitle.size());
    std::set_union(byName.begin(), byName.end(), byTitle.begin(), byTitle.end(), std::back_inserter(both));
    return both;
}

// Tests a single game after a change. The name's folded form must already be up to date for this
// row; the title is folded on the spot, because titles_ is not kept in step with single changes.
bool GameFilterModel::matches(int sourceRow) const
{
    if (folded_.contains(static_cast<std::size_t>(sourceRow), needle_))
        return true;
    const std::string_view title = games_.title(sourceRow);
    return !title.empty()
        && FoldedNames::fold(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()))).find(needle_)
        != std::string::npos;
}

// Pairs each persistent index of ours with one into the games' model. That model updates its own
// when rows move, so endRelayout finds the game again at its new row.
void GameFilterModel::beginRelayout()
{
    emit layoutAboutToBeChanged();
    kept_.clear();
    for (const QModelIndex& ours : persistentIndexList())
        kept_.emplace_back(ours, ours.isValid() ? games_.index(sourceRow(ours.row())) : QModelIndex());
}

// Needs rows_ and filtering_ in their new state, as rowOf reads them. A game no longer shown gets
// an invalid index, which ends its persistent index.
void GameFilterModel::endRelayout()
{
    QModelIndexList from;
    QModelIndexList to;
    for (const auto& [ours, game] : kept_) {
        from.append(ours);
        const std::optional<int> row = game.isValid() ? rowOf(game.row()) : std::nullopt;
        to.append(row ? index(*row) : QModelIndex());
    }
    kept_.clear();
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

void GameFilterModel::sourceAboutToBeReset()
{
    beginResetModel();
}

void GameFilterModel::sourceReset()
{
    if (indexed_)
        folded_.assign(games_.listing());
    if (filtering_) {
        // Set here as well, because the constructor's lambda for the same signal is connected
        // later and so runs after this.
        titlesFolded_ = false;
        rows_ = withTitles(folded_.matching(needle_), nullptr);
    }
    endResetModel();
}

// While filtering nothing is announced yet: whether a new game matches can be told only once it is
// in the list.
void GameFilterModel::sourceAboutToInsert(const QModelIndex&, int first, int last)
{
    if (!filtering_)
        beginInsertRows(QModelIndex(), first, last);
}

void GameFilterModel::sourceInserted(const QModelIndex&, int first, int last)
{
    if (indexed_) {
        for (int row = first; row <= last; ++row)
            folded_.insert(static_cast<std::size_t>(row), games_.name(row));
    }
    if (!filtering_) {
        endInsertRows();
        return;
    }
    // The games behind the new ones are renumbered first, without a signal, as their shown rows
    // stay the same. Two games inserted at 4 turn rows_ {1, 4, 7} into {1, 6, 9}, leaving 4 and 5
    // free.
    const int count = last - first + 1;
    auto from = std::lower_bound(rows_.begin(), rows_.end(), first);
    for (auto row = from; row != rows_.end(); ++row)
        *row += count;
    for (int row = first; row <= last; ++row) {
        if (!matches(row))
            continue;
        const auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
        const int shown = static_cast<int>(at - rows_.begin());
        beginInsertRows(QModelIndex(), shown, shown);
        rows_.insert(at, row);
        endInsertRows();
    }
}

void GameFilterModel::sourceAboutToRemove(const QModelIndex&, int first, int last)
{
    if (!filtering_) {
        beginRemoveRows(QModelIndex(), first, last);
        return;
    }
    // Ours go first, while the list still holds the games behind them.
    const auto begin = std::lower_bound(rows_.begin(), rows_.end(), first);
    // With rows_ {1, 4, 5, 8} and games 4 to 6 leaving, shown rows 1 to 2 are removed. The 8 keeps
    // its number until sourceRemoved makes it 5, because the list has not changed yet.
    const auto end = std::upper_bound(begin, rows_.end(), last);
    if (begin == end)
        return;
    beginRemoveRows(QModelIndex(), static_cast<int>(begin - rows_.begin()), static_cast<int>(end - rows_.begin()) - 1);
    rows_.erase(begin, end);
    endRemoveRows();
}

void GameFilterModel::sourceRemoved(const QModelIndex&, int first, int last)
{
    if (indexed_)
        folded_.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    if (!filtering_) {
        endRemoveRows();
        return;
    }
    const int count = last - first + 1;
    for (auto row = std::upper_bound(rows_.begin(), rows_.end(), last); row != rows_.end(); ++row)
        *row -= count;
}

void GameFilterModel::sourceAboutToMove(const QModelIndex&, int first, int last, const QModelIndex&, int row)
{
    if (!filtering_) {
        beginMoveRows(QModelIndex(), first, last, QModelIndex(), row);
        return;
    }
    // The list moves one renamed game at a time. Shown, it moves among the
    // shown games to where its new place falls; the others keep their order.
    moveShown_ = false;
    moveRelayout_ = first != last;
    if (moveRelayout_) {
        // Not made by our list; the whole filter's layout, as for a new text.
        beginRelayout();
        return;
    }
    const std::optional<int> from = rowOf(first);
    if (!from)
        return;
    const auto before = std::lower_bound(rows_.begin(), rows_.end(), row);
    // Counted before the move, as beginMoveRows wants it. With rows_ {2, 5, 9}, game 5 going
    // before row 7 gives 2, right behind its own shown row 1, so it stays; going before row 10
    // gives 3, a real move.
    const int to = static_cast<int>(before - rows_.begin());
    // Next to itself it stays put: only its game's row number changes.
    if (to != *from && to != *from + 1)
        moveShown_ = beginMoveRows(QModelIndex(), *from, *from, QModelIndex(), to);
}

void GameFilterModel::sourceMoved(const QModelIndex&, int first, int last, const QModelIndex&, int row)
{
    for (int from = first; indexed_ && from <= last; ++from) {
        const int to = row > from ? row - 1 : row;
        folded_.move(static_cast<std::size_t>(from), static_cast<std::size_t>(to), games_.name(to));
    }
    if (!filtering_) {
        endMoveRows();
        return;
    }
    // The games between the old place and the new shift by the moved count;
    // the moved ones take their new rows.
    const int count = last - first + 1;
    const int target = row > first ? row - count : row;
    std::vector<int> moved;
    // Only rows between the old and the new place change. Game 2 going before row 6 turns rows_
    // {1, 2, 4, 5, 8} into {1, 3, 4, 5, 8}: the 4 and 5 drop by one and the moved game becomes 5.
    const auto low = std::lower_bound(rows_.begin(), rows_.end(), std::min(first, row));
    const auto high = std::lower_bound(low, rows_.end(), std::max(last + 1, row));
    std::vector<int> others;
    for (auto at = low; at != high; ++at) {
        if (*at >= first && *at <= last)
            moved.push_back(*at - first + target);
        else
            others.push_back(row > first ? *at - count : *at + count);
    }
    // Both runs are ascending and one lies wholly before the other.
    if (row > first) {
        std::copy(others.begin(), others.end(), low);
        std::copy(moved.begin(), moved.end(), low + static_cast<std::ptrdiff_t>(others.size()));
    } else {
        std::copy(moved.begin(), moved.end(), low);
        std::copy(others.begin(), others.end(), low + static_cast<std::ptrdiff_t>(moved.size()));
    }
    // Closed only once rows_ has its new numbers, since endRelayout and the views read them. With
    // neither flag set the shown order is unchanged and no signal is due.
    if (moveRelayout_)
        endRelayout();
    else if (moveShown_)
        endMoveRows();
    moveShown_ = false;
    moveRelayout_ = false;
}

// The whole range is refolded before the first call of matches, which reads those names. Source
// rows keep their numbers here, so showing or hiding one game leaves the other entries of rows_ as
// they are.
void GameFilterModel::sourceDataChanged(const QModelIndex& first, const QModelIndex& last, const QList<int>& roles)
{
    for (int row = first.row(); indexed_ && row <= last.row(); ++row)
        folded_.refold(static_cast<std::size_t>(row), games_.name(row));
    if (!filtering_) {
        emit dataChanged(index(first.row()), index(last.row()), roles);
        return;
    }
    // A renamed game may start or stop matching.
    for (int row = first.row(); row <= last.row(); ++row) {
        const bool shows = matches(row);
        // Looked up again for each row, as an insert or erase for the row before shifts the shown
        // positions.
        const auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
        const int shown = static_cast<int>(at - rows_.begin());
        const bool listed = at != rows_.end() && *at == row;
        if (listed && shows) {
            emit dataChanged(index(shown), index(shown), roles);
        } else if (listed) {
            beginRemoveRows(QModelIndex(), shown, shown);
            rows_.erase(at);
            endRemoveRows();
        } else if (shows) {
            beginInsertRows(QModelIndex(), shown, shown);
            rows_.insert(at, row);
            endInsertRows();
        }
    }
}

}  // namespace vdz
