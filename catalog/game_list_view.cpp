#include "catalog/game_list_view.h"

#include "catalog/game_list_model.h"

#include <QFocusEvent>

namespace vdz {

GameListView::GameListView(QWidget* parent) : QListView(parent), games_(new GameListModel(this))
{
    setModel(games_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height keep a list of many thousand games quick to lay out.
    setUniformItemSizes(true);
    setTabKeyNavigation(false);
}

std::string GameListView::selectedName() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    return std::string(games_->name(rows.first().row()));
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
    if (cursorAction == MoveEnd && !currentIndex().isValid() && games_->rowCount() > 0)
        return games_->index(games_->rowCount() - 1);
    return QListView::moveCursor(cursorAction, modifiers);
}

}  // namespace vdz
