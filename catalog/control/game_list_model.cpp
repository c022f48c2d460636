/*
 * Serves a folder's games as the rows of a Qt list model and turns each batch of changes into the
 * model's signals. apply() hands the batch to the listing, which calls back through the Observer
 * methods around each step; these become Qt's begin and end calls, so the rows change between the
 * two. A large batch goes through a silent observer inside one reset. Displayed text and sort
 * names come from the listing's names and, while titles are shown, the information file. The
 * listing sits behind a shared pointer and is copied before a change if someone else holds it.
 */
#include "catalog/control/game_list_model.h"

#include "platform/qt/display_text.h"

namespace vdz {

GameListModel::GameListModel(QObject* parent) : QAbstractListModel(parent) {}

void GameListModel::setListing(GameListing listing)
{
    beginResetModel();
    // A new object, not an assignment into the old one: whoever took sharedListing() earlier goes
    // on reading the listing it was given.
    listing_ = std::make_shared<GameListing>(std::move(listing));
    endResetModel();
}

GameListing& GameListModel::own()
{
    // Only this thread makes more owners, so a count of one stays one.
    if (listing_.use_count() > 1)
        listing_ = std::make_shared<GameListing>(*listing_);
    return *listing_;
}

// Takes a large batch under one reset: the rows are not told one by one, the
// pictures after the reset, in order.
class GameListModel::Resetting final : public GameListing::Observer {
public:
    void aboutToInsert(std::size_t) override {}
    void inserted() override {}
    void aboutToRemove(std::size_t) override {}
    void removed() override {}
    void aboutToMove(std::size_t, std::size_t) override {}
    void moved() override {}
    void renamed(std::size_t) override {}
    // Held back because a listener told now would meet the model in the middle of its reset.
    void pictureIndexChanged(const std::string& upperName) override { pictures.push_back(upperName); }

    std::vector<std::string> pictures;
};

void GameListModel::apply(const FolderChanges& changes)
{
    // Past this, one reset costs the views and the filters less than a
    // signal for every row (each a pass over what they hold).
    constexpr std::size_t kLeastReset = 1024;
    // 1023 changes are still told row by row, 1024 take the reset. gameLeaving is emitted on the
    // first path, not under the reset.
    if (changes.gameChanges() < kLeastReset) {
        own().apply(changes, *this);
        return;
    }
    Resetting resetting;
    beginResetModel();
    own().apply(changes, resetting);
    endResetModel();
    for (const std::string& upperName : resetting.pictures)
        emit pictureChanged(upperName);
}

void GameListModel::aboutToInsert(std::size_t row)
{
    const int at = static_cast<int>(row);
    beginInsertRows(QModelIndex(), at, at);
}

void GameListModel::inserted()
{
    endInsertRows();
}

void GameListModel::aboutToRemove(std::size_t row)
{
    const int at = static_cast<int>(row);
    // Sent ahead of beginRemoveRows(), while the row number still names the game that goes.
    emit gameLeaving(at);
    beginRemoveRows(QModelIndex(), at, at);
}

void GameListModel::removed()
{
    endRemoveRows();
}

void GameListModel::aboutToMove(std::size_t from, std::size_t to)
{
    // Qt counts the destination as the row to land before, in the numbering from before the move:
    // row 3 ends up as row 5 with `to` 6. It refuses a `to` of from or from + 1.
    beginMoveRows(QModelIndex(), static_cast<int>(from), static_cast<int>(from), QModelIndex(), static_cast<int>(to));
}

void GameListModel::moved()
{
    endMoveRows();
}

void GameListModel::renamed(std::size_t row)
{
    const QModelIndex renamed = index(static_cast<int>(row));
    emit dataChanged(renamed, renamed, {Qt::DisplayRole});
}

void GameListModel::pictureIndexChanged(const std::string& upperName)
{
    emit pictureChanged(upperName);
}

void GameListModel::setInformation(std::shared_ptr<const GameInfoFile> information, bool showTitles)
{
    information_ = std::move(information);
    showTitles_ = showTitles;
    // An empty list has no valid first and last index to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

const GameInfo* GameListModel::info(int row) const
{
    return information_ ? information_->find(name(row)) : nullptr;
}

std::string_view GameListModel::title(int row) const
{
    // With titles off the information file is not asked. The view returned owns no bytes, so it
    // must not outlive the information it came from.
    const GameInfo* game = showTitles_ ? info(row) : nullptr;
    return game ? std::string_view(game->title) : std::string_view();
}

std::string_view GameListModel::sortName(int row) const
{
    const GameInfo* game = showTitles_ ? info(row) : nullptr;
    // An entry can be there with either title empty, so both are tested before the file name is
    // taken.
    if (game && !game->sortTitle.empty())
        return game->sortTitle;
    if (game && !game->title.empty())
        return game->title;
    return name(row);
}

QModelIndex GameListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0 || parent.isValid() || static_cast<std::size_t>(row) >= listing_->gameCount())
        return {};
    return createIndex(row, column);
}

int GameListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(listing_->gameCount());
}

QVariant GameListModel::data(const QModelIndex& index, int role) const
{
    // A screen reader reads the whole name, however the row is cut on screen.
    if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole) || !index.isValid() || index.row() >= rowCount())
        return {};
    // An empty title, whether titles are off or the game has none, falls through to the file name,
    // whose raw bytes DisplayText decodes.
    if (const std::string_view shown = title(index.row()); !shown.empty())
        return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    const std::string_view bytes = name(index.row());
    return DisplayText::of(bytes);
}

}  // namespace vdz
