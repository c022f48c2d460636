/*
 * A list of games that places its rows by arithmetic: all have one height, so painting, hit tests
 * and the scroll range follow from row number and scroll offset without a layout pass. The view
 * shows the last of three chained models: games_ holds the listing, shown_ the games found,
 * ordered_ those in the chosen order. Callers speak in rows of games_; selectGame() goes down the
 * chain and gameAt() back up. A selection survives a reset by name, and one asked for while the
 * order is being made waits in wanted_.
 */
#include "catalog/window/game_list_view.h"

#include "catalog/control/game_filter_model.h"
#include "catalog/control/game_info_summary.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_order_model.h"
#include "catalog/control/play_summary.h"
#include "catalog/window/favourite_mark.h"
#include "options_dialog/switch_controls.h"

#include <QCursor>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <utility>

namespace vdz {

// Each model is built on the ones before it, so the class must declare games_, shown_ and ordered_
// in that order.
GameListView::GameListView(QWidget* parent)
    : QListView(parent),
      games_(new GameListModel(this)),
      shown_(new GameFilterModel(*games_, this)),
      ordered_(new GameOrderModel(*shown_, *games_, this))
{
    // The rows as shown: the games found, in the View menu's order.
    setModel(ordered_);
    setItemDelegate(new FavouriteMark(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrow keys move between games.
    setTabKeyNavigation(false);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_Hover);
    // A change of the rows only moves the scroll bar's end and repaints.
    auto rowsChanged = [this] {
        updateGeometries();
        viewport()->update();
    };
    connect(ordered_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(ordered_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(ordered_, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    connect(ordered_, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(ordered_, &QAbstractItemModel::modelReset, this, rowsChanged);
    // Told before the filters hear of it, while the selection still shows the game.
    connect(games_, &GameListModel::gameLeaving, this, [this](int row) { selectedLeaving_ = selectedGame() == row; });
    // Sent only after the row is gone. The exchange clears the mark, so a later removal of some
    // other game sends nothing.
    connect(games_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (std::exchange(selectedLeaving_, false))
            emit selectedGameLeft();
    });
    // Row numbers mean nothing after a reset, so the game is remembered by its name.
    connect(games_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { reselect_ = selectedName(); });
    // A game asked for while its order was being made is selected when it
    // comes, unless another was meanwhile; the selection stays in view.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // Only a real row cancels the wait. Clearing the current row, as focusInEvent() does,
        // leaves the awaited game wanted.
        if (current.isValid())
            wanted_ = QPersistentModelIndex();
    });
    connect(ordered_, &GameOrderModel::orderArrived, this, [this] {
        if (wanted_.isValid()) {
            // The row is read now because the persistent index follows the game when rows of
            // games_ come or go. It is cleared before selectGame(), which may have to set it again
            // if yet another order is being made.
            const int game = wanted_.row();
            wanted_ = QPersistentModelIndex();
            selectGame(game);
        } else if (currentIndex().isValid()) {
            scrollTo(currentIndex());
        }
    });
    connect(games_, &QAbstractItemModel::modelReset, this, &GameListView::reselect);
}

void GameListView::reselect()
{
    const std::string name = std::move(reselect_);
    // A moved-from string may hold anything, so it is emptied explicitly.
    reselect_.clear();
    // Nothing was selected before the reset, so nothing has left either.
    if (name.empty())
        return;
    const std::optional<std::size_t> row = games_->listing().row(name);
    // The game counts as gone when the new listing lacks it and also when it is listed but the
    // filter does not show it.
    if (!row || !selectGame(static_cast<int>(*row)))
        emit selectedGameLeft();
}

int GameListView::rowHeight() const
{
    // 0 means not measured yet. One sample text is measured for all the rows, and the result is at
    // least 1 because other methods divide by it.
    if (rowHeight_ == 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.text = QStringLiteral("Ag");
        option.features |= QStyleOptionViewItem::HasDisplay;
        // Asked of an empty index too: the delegate sizes by the option's text then.
        const QModelIndex first = ordered_->index(0);
        rowHeight_ = std::max(1, itemDelegate()->sizeHint(option, first).height());
    }
    return rowHeight_;
}

std::pair<int, int> GameListView::rowsIn(int top, int bottom) const
{
    // Empty (first > last) when the band lies wholly above or below the rows.
    const int height = rowHeight();
    // With rows 20 high and an offset of 50, the band 0 to 99 gives 50 / 20 = 2 and 149 / 20 = 7.
    // If there are only 5 rows, the last is cut to 4.
    const int offset = verticalOffset();
    return {std::max(0, (top + offset) / height), std::min(ordered_->rowCount() - 1, (bottom + offset) / height)};
}

QRect GameListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != ordered_)
        return {};
    const int height = rowHeight();
    // In viewport coordinates, also for rows scrolled out of sight: at height 20 and offset 50,
    // row 3 starts at 10 and row 0 at -50.
    return QRect(0, index.row() * height - verticalOffset(), viewport()->width(), height);
}

int GameListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QModelIndex GameListView::indexAt(const QPoint& point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int y = point.y() + verticalOffset();
    // Integer division rounds towards zero, so without this test a point just above the rows, -5 /
    // 20, would hit row 0.
    if (y < 0)
        return {};
    return ordered_->index(y / rowHeight());
}

void GameListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The scroll bar cuts a value to its range, so the range must fit the present rows before the
    // value is set.
    updateGeometries();
    const int height = rowHeight();
    const int top = index.row() * height;
    const int seen = viewport()->height();
    const int offset = verticalOffset();
    int to = offset;
    switch (hint) {
    case PositionAtTop:
        to = top;
        break;
    case PositionAtBottom:
        to = top + height - seen;
        break;
    case PositionAtCenter:
        // Row 10 at height 20 in a view of 100: 200 + (20 - 100) / 2 = 160, which puts the row at
        // 40 to 59, in the middle.
        to = top + (height - seen) / 2;
        break;
    case EnsureVisible:
        // Moves as little as possible: a row above the view goes to its top edge, one below to its
        // bottom edge, and a row wholly in view stays put.
        if (top < offset)
            to = top;
        else if (top + height > offset + seen)
            to = top + height - seen;
        break;
    }
    verticalScrollBar()->setValue(to);
}

void GameListView::updateGeometries()
{
    const int height = rowHeight();
    const int seen = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(height);
    bar->setPageStep(seen);
    // 50 rows of 20 in a view of 100 scroll from 0 to 900; rows that all fit give 0.
    bar->setRange(0, std::max(0, ordered_->rowCount() * height - seen));
    // Skips QListView's own version, which would set the range from its layout and undo the one
    // above.
    QAbstractItemView::updateGeometries();
}

void GameListView::doItemsLayout()
{
    // The scroll bar and a repaint, without the list view's pass over the rows.
    QAbstractItemView::doItemsLayout();
}

void GameListView::scrollContentsBy(int dx, int dy)
{
    // The list view's own scrolling reads the layout it no longer has.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void GameListView::changeEvent(QEvent* event)
{
    // Cleared before the base class handles the event, since that lays the view out again and asks
    // for the height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        rowHeight_ = 0;
    QListView::changeEvent(event);
}

void GameListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect band = rect.normalized();
    const auto [first, last] = rowsIn(band.top(), band.bottom());
    QItemSelection rows;
    if (first <= last && band.right() >= 0 && band.left() < viewport()->width())
        rows.select(ordered_->index(first), ordered_->index(last));
    // An empty selection is passed on too: with a clearing command, a click below the last row
    // then deselects.
    selectionModel()->select(rows, command);
}

// A range has no gaps, so the rectangles of its first and last row span all of it. It is cut to
// the viewport because a long range reaches far outside.
QRegion GameListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect seen = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        const QRect top = visualRect(ordered_->index(range.top()));
        const QRect bottom = visualRect(ordered_->index(range.bottom()));
        region += top.united(bottom).intersected(seen);
    }
    return region;
}

std::string GameListView::selectedName() const
{
    const std::optional<int> row = selectedGame();
    return row ? std::string(games_->name(*row)) : std::string();
}

// Goes by the selection, not by the current row, which can exist without being selected.
std::optional<int> GameListView::selectedGame() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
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
    return gameAt(0);
}

// Undoes the order first and the filter second. The row must be one the list shows; it is not
// checked here.
int GameListView::gameAt(int shownRow) const
{
    return shown_->sourceRow(ordered_->foundRow(shownRow));
}

// True means selected now or as soon as the order arrives, false that the filter does not show the
// game. For example, row 7 of the listing may be row 3 of those found and row 0 in the order.
bool GameListView::selectGame(int gameRow)
{
    const std::optional<int> found = shown_->rowOf(gameRow);
    const std::optional<int> row = found ? ordered_->rowOf(*found) : std::nullopt;
    // Found, but without a place in the order yet: the orderArrived handler in the constructor
    // tries again.
    if (!row && found && ordered_->ordering()) {
        wanted_ = games_->index(gameRow);
        return true;
    }
    // A newer request replaces one still waiting, even when it fails.
    wanted_ = QPersistentModelIndex();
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
    // visualRect() gives a row the viewport's whole width from 0, so the first test decides: a
    // text needing 260 in a view of 200 is cut, one needing 180 is not.
    if (natural <= row.width() && row.left() >= 0 && row.left() + natural <= viewport()->width())
        return {};
    return index.data(Qt::DisplayRole).toString();
}

// Collects, one below the other, the name if it is cut, the game's information, its play summary
// and its own options. What a game lacks adds no line, and an empty result means no tip.
QString GameListView::toolTipAt(const QPoint& viewportPoint) const
{
    QStringList lines;
    if (const QString name = cutNameAt(viewportPoint); !name.isEmpty())
        lines.append(name);
    const QModelIndex index = indexAt(viewportPoint);
    if (index.isValid()) {
        const int gameRow = shown_->sourceRow(ordered_->foundRow(index.row()));
        if (const GameInfo* info = games_->info(gameRow)) {
            QStringList facts = GameInfoSummary::lines(games_->name(gameRow), *info);
            if (!lines.isEmpty() && lines.front() == facts.front())
                facts.removeFirst();
            lines.append(facts);
        }
    }
    if (const GameRecord* record = index.isValid() ? ordered_->record(index.row()) : nullptr) {
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        if (const QString plays = PlaySummary::text(*record, now); !plays.isEmpty())
            lines.append(plays);
    }
    if (const OwnSwitches* own = index.isValid() ? ordered_->ownSwitches(index.row()) : nullptr) {
        QStringList fields;
        for (const auto& [field, value] : own->values)
            fields.append(SwitchControls::nameOf(field));
        lines.append(tr("Own options: %1").arg(fields.join(QStringLiteral(", "))));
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
        // With the row's rectangle given, the tip goes away once the pointer leaves that row.
        QToolTip::showText(help->globalPos(), name, viewport(), visualRect(indexAt(help->pos())));
    }
    return true;
}

void GameListView::setPlaceholderText(const QString& text)
{
    if (text == placeholder_)
        return;
    placeholder_ = text;
    // The text is only painted, so assistive tools get it from here.
    setAccessibleDescription(text);
    viewport()->update();
}

// Paints only the rows that meet the exposed area, so the cost does not grow with the length of
// the list.
void GameListView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const auto [first, last] = rowsIn(area.top(), area.bottom());
    if (first <= last) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex current = currentIndex();
        // A paint event carries no pointer position, so the cursor is asked for it.
        const QModelIndex hovered =
            viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
        const QStyle::State base = option.state;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = ordered_->index(row);
            option.rect = visualRect(index);
            // Starts again from the common state, or one row's selection or hover would carry over
            // to the rows after it.
            option.state = base;
            if (selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (index == current && hasFocus())
                option.state |= QStyle::State_HasFocus;
            if (index == hovered)
                option.state |= QStyle::State_MouseOver;
            itemDelegate()->paint(&painter, option, index);
        }
    }
    // Asks the full listing, not the rows shown: a search that finds nothing leaves the list blank
    // without this text.
    if (placeholder_.isEmpty() || games_->rowCount() > 0)
        return;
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

void GameListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Taken before the base class runs, as that may already move the selection. With row 4
    // selected, removing rows 3 to 5 takes it along.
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
    // Without a current row a move goes to the first row, End to the last.
    Q_UNUSED(modifiers);
    const int count = ordered_->rowCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return ordered_->index(cursorAction == MoveEnd ? count - 1 : 0);
    // One row less than fits, so a page keeps a row of the one before in view: 200 / 20 - 1 = 9.
    // In a very low view it still moves by 1.
    const int page = std::max(1, viewport()->height() / rowHeight() - 1);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
    // The list has one column, so these keep the row.
    case MoveRight:
        break;
    }
    // Moves stop at the ends and do not wrap: with 5 rows, a page of 9 down from row 3 gives 12,
    // cut to 4.
    return ordered_->index(std::clamp(row, 0, count - 1));
}

}  // namespace vdz
