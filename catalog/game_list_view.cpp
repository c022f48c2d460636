#include "catalog/game_list_view.h"

#include "catalog/favourite_mark.h"
#include "catalog/game_filter_model.h"
#include "catalog/game_list_model.h"
#include "catalog/game_order_model.h"
#include "catalog/play_summary.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <chrono>

namespace vdz {

namespace {

constexpr int kLayoutBatch = 20000;

}  // namespace

GameListView::GameListView(QWidget* parent)
    : QListView(parent),
      games_(new GameListModel(this)),
      shown_(new GameFilterModel(*games_, this)),
      ordered_(new GameOrderModel(*shown_, *games_, this))
{
    setModel(ordered_);
    setItemDelegate(new FavouriteMark(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height keep a list of many thousand games quick to lay out;
    // a new order of a million rows is laid out a batch at a time, the rows
    // in sight first.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(kLayoutBatch);
    setTabKeyNavigation(false);
}

std::string GameListView::selectedName() const
{
    const std::optional<int> row = selectedGame();
    // Copied, because the name is a view into the listing and reselect_ has to outlive that
    // listing.
    return row ? std::string(games_->name(*row)) : std::string();
}

std::optional<int> GameListView::selectedGame() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // Two steps back: from the row as shown to the filter's row, then to the listing's. At most
    // one row is selected, so the first is the one.
    return shown_->sourceRow(ordered_->foundRow(rows.first().row()));
}

void GameListView::setHistory(const PlayHistory* history)
{
    ordered_->setHistory(history);
}

std::optional<int> GameListView::firstShownGame() const
{
    if (ordered_->rowCount() == 0)
        return std::nullopt;
    return shown_->sourceRow(ordered_->foundRow(0));
}

// The way of selectedGame() in reverse. Either step can come up empty: the filter may not match
// the game, or the favourites choice may leave it out. The selection then stays as it was.
bool GameListView::selectGame(int gameRow)
{
    const std::optional<int> found = shown_->rowOf(gameRow);
    const std::optional<int> row = found ? ordered_->rowOf(*found) : std::nullopt;
    if (!row)
        return false;
    const QModelIndex index = ordered_->index(*row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

QString GameListView::cutNameAt(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return {};
    // The row's natural width, whole text and margins, against the width it
    // got and the part of it the list shows.
    const QRect row = visualRect(index);
    const int natural = sizeHintForIndex(index).width();
    if (natural <= row.width() && row.left() >= 0 && row.left() + natural <= viewport()->width())
        return {};
    return index.data(Qt::DisplayRole).toString();
}

QString GameListView::toolTipAt(const QPoint& viewportPoint) const
{
    QStringList lines;
    if (const QString name = cutNameAt(viewportPoint); !name.isEmpty())
        lines.append(name);
    const QModelIndex index = indexAt(viewportPoint);
    // The plays are told for a row whose name is not cut as well, so the tooltip may hold the
    // name, the plays, both or neither.
    if (const PlayRecord* record = index.isValid() ? ordered_->record(index.row()) : nullptr) {
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        if (const QString plays = PlaySummary::text(*record, now); !plays.isEmpty())
            lines.append(plays);
    }
    return lines.join(QLatin1Char('\n'));
}

bool GameListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString name = toolTipAt(help->pos());
    if (name.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Given the row's rectangle, the tooltip goes away once the mouse leaves that row.
        QToolTip::showText(help->globalPos(), name, viewport(), visualRect(indexAt(help->pos())));
    }
    return true;
}

void GameListView::setPlaceholderText(const QString& text)
{
    if (text == placeholder_)
        return;
    placeholder_ = text;
    setAccessibleDescription(text);
    viewport()->update();
}

void GameListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (placeholder_.isEmpty() || games_->rowCount() > 0)
        return;
    QPainter painter(viewport());
    const int margin = fontMetrics().averageCharWidth();
    style()->drawItemText(&painter, viewport()->rect().adjusted(margin, margin, -margin, -margin),
                          Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), placeholder_,
                          QPalette::PlaceholderText);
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

void GameListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A row beyond the batches laid out so far needs the whole layout first.
    const bool far = index.row() >= batchSize() && layoutMode() == QListView::Batched;
    if (far)
        setLayoutMode(QListView::SinglePass);
    QListView::scrollTo(index, hint);
    if (far)
        setLayoutMode(QListView::Batched);
}

void GameListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Asked before the base class runs, since that may already move the current row to a
    // neighbour.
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
    if (cursorAction == MoveEnd && !currentIndex().isValid() && ordered_->rowCount() > 0)
        return ordered_->index(ordered_->rowCount() - 1);
    return QListView::moveCursor(cursorAction, modifiers);
}

}  // namespace vdz
