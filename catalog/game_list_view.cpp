#include "catalog/game_list_view.h"

#include "catalog/game_filter_model.h"
#include "catalog/game_list_model.h"

#include <QFocusEvent>

namespace vdz {

GameListView::GameListView(QWidget* parent)
    : QListView(parent), games_(new GameListModel(this)), shown_(new GameFilterModel(*games_, this))
{
    setModel(shown_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height keep a list of many thousand games quick to lay out.
    setUniformItemSizes(true);
    setTabKeyNavigation(false);
}

std::string GameListView::selectedName() const
{
    const std::optional<int> row = selectedGame();
    return row ? std::string(games_->name(*row)) : std::string();
}

std::optional<int> GameListView::selectedGame() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return shown_->sourceRow(rows.first().row());
}

bool GameListView::selectGame(int gameRow)
{
    const std::optional<int> row = shown_->rowOf(gameRow);
    if (!row)
        return false;
    const QModelIndex index = shown_->index(*row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

void GameListView::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    // Taking the focus makes the first row current without selecting it; with
    // no current row the first Down or Home selects the first game instead of
    // skipping it.
    if (!selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

void GameListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    const bool selectedLeaves = !rows.isEmpty() && rows.first().row() >= start && rows.first().row() <= end;
    QListView::rowsAboutToBeRemoved(parent, start, end);
    // A game that leaves the folder takes the selection with it; the base
    // class would select its neighbour instead.
    if (selectedLeaves)
        selectionModel()->clear();
}

QModelIndex GameListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Without a current row the base class answers every move with the first
    // row; End should still go to the last.
    if (cursorAction == MoveEnd && !currentIndex().isValid() && shown_->rowCount() > 0)
        return shown_->index(shown_->rowCount() - 1);
    return QListView::moveCursor(cursorAction, modifiers);
}

}  // namespace vdz
