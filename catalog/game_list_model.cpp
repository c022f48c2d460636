/*
 * Keeps the folder's listing and the rows the views know in step. Inserting, removing and moving a
 * row happens between the begin and end calls Qt requires, so no view reads a half-changed list. A
 * name that comes, leaves or is renamed goes to the listing as an entry first, which may announce
 * a changed picture, and then as a game row. The row is asked for before the change, since the
 * begin calls count in the old numbering.
 */
#include "catalog/game_list_model.h"

#include "platform/os/ascii.h"
#include "platform/qt/display_text.h"

namespace vdz {

GameListModel::GameListModel(QObject* parent) : QAbstractListModel(parent) {}

void GameListModel::setListing(GameListing listing)
{
    beginResetModel();
    listing_ = std::move(listing);
    endResetModel();
}

void GameListModel::insertName(std::string_view name)
{
    if (const std::optional<std::size_t> row = listing_.rowForNew(name)) {
        const int at = static_cast<int>(*row);
        beginInsertRows(QModelIndex(), at, at);
        listing_.insertGame(*row, name);
        endInsertRows();
    }
}

void GameListModel::removeName(std::string_view name)
{
    if (const std::optional<std::size_t> row = listing_.row(name)) {
        const int at = static_cast<int>(*row);
        // Sent while the row is still in the listing, so a receiver can still read name(at).
        emit gameLeaving(at);
        beginRemoveRows(QModelIndex(), at, at);
        listing_.eraseGame(*row);
        endRemoveRows();
    }
}

void GameListModel::nameAdded(std::string_view name)
{
    if (listing_.entryAdded(name))
        emit pictureChanged(ascii::toUpper(name));
    insertName(name);
}

void GameListModel::nameRemoved(std::string_view name)
{
    if (listing_.entryRemoved(name))
        emit pictureChanged(ascii::toUpper(name));
    removeName(name);
}

void GameListModel::nameRenamed(std::string_view from, std::string_view to)
{
    if (listing_.entryRemoved(from))
        emit pictureChanged(ascii::toUpper(from));
    if (listing_.entryAdded(to))
        emit pictureChanged(ascii::toUpper(to));
    const std::optional<std::size_t> old = listing_.row(from);
    const std::optional<std::size_t> place = old ? listing_.rowForNew(to) : std::nullopt;
    // Without an old row or a place for the new name there is nothing to move; of the two calls,
    // one that finds no row does nothing.
    if (!old || !place) {
        removeName(from);
        insertName(to);
        return;
    }
    const int source = static_cast<int>(*old);
    // The target counts the row as still in its old place: from row 2, target 5 ends at row 4, and
    // Qt refuses targets 2 and 3.
    const int target = static_cast<int>(*place);
    // The row moves where its new name sorts; next to itself it stays put.
    const bool moves = target != source && target != source + 1;
    if (moves)
        beginMoveRows(QModelIndex(), source, source, QModelIndex(), target);
    listing_.renameGame(*old, *place, to);
    if (moves)
        endMoveRows();
    // Looked up anew, because after a move down the row is one above the target.
    const QModelIndex renamed = index(static_cast<int>(*listing_.row(to)));
    emit dataChanged(renamed, renamed, {Qt::DisplayRole});
}

QModelIndex GameListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0 || parent.isValid() || static_cast<std::size_t>(row) >= listing_.gameCount())
        return {};
    return createIndex(row, column);
}

int GameListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(listing_.gameCount());
}

QVariant GameListModel::data(const QModelIndex& index, int role) const
{
    // A screen reader reads the whole name, however the row is cut on screen.
    if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || !index.isValid() || index.row() >= rowCount())
        return {};
    const std::string_view bytes = name(index.row());
    return DisplayText::of(bytes);
}

}  // namespace vdz
