/*
 * Paints a scrolling window of rows over a shared model and selection, keeping only the first
 * visible row as its own state. A move goes through select() to the selection model, whose
 * currentChanged signal comes back to scroll and repaint; a selection made elsewhere takes the
 * same path. Both models are held by reference and must outlive the widget's use of them.
 */
#include "catalog/window/big_screen_list.h"

#include "catalog/control/game_order_model.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>

namespace vdz {

BigScreenList::BigScreenList(QAbstractItemModel& rows, QItemSelectionModel& selection, QWidget* parent)
    : QWidget(parent), rows_(rows), selection_(selection)
{
    setObjectName(QStringLiteral("bigScreenList"));
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const auto changed = [this] {
        keepInView();
        update();
    };
    connect(&rows_, &QAbstractItemModel::modelReset, this, changed);
    connect(&rows_, &QAbstractItemModel::layoutChanged, this, changed);
    connect(&rows_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&rows_, &QAbstractItemModel::rowsRemoved, this, changed);
    // Changed data moves no rows, so a repaint is enough and the scroll position stays.
    connect(&rows_, &QAbstractItemModel::dataChanged, this, [this] { update(); });
    connect(&selection_, &QItemSelectionModel::currentChanged, this, changed);
}

int BigScreenList::current() const
{
    const QModelIndexList selected = selection_.selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int BigScreenList::count() const
{
    return rows_.rowCount();
}

int BigScreenList::rowHeight() const
{
    // At least 1, because pageRows() divides by it.
    return std::max(1, fontMetrics().height() * 3 / 2);
}

int BigScreenList::pageRows() const
{
    return std::max(1, height() / rowHeight());
}

// Accepts rows outside the list, which move() can pass: in a list of 10, a step of 5 from row 8
// asks for 13 and lands on 9.
void BigScreenList::select(int row)
{
    if (count() == 0)
        return;
    row = std::clamp(row, 0, count() - 1);
    selection_.setCurrentIndex(rows_.index(row, 0), QItemSelectionModel::ClearAndSelect);
}

// Scrolls by the least that shows the selected row. With 10 rows to a page, top_ 0 and row 9
// selected, 9 + 1 reaches 10, so top_ becomes 1 and row 10 shows below the selection.
void BigScreenList::keepInView()
{
    const int row = current();
    const int page = pageRows();
    const int last = std::max(0, count() - page);
    if (row >= 0) {
        // The selection stays a row away from the edges where it can.
        const int margin = page > 4 ? 1 : 0;
        if (row - margin < top_)
            top_ = row - margin;
        else if (row + margin >= top_ + page)
            top_ = row + margin - page + 1;
    }
    // Undoes a margin that runs past either end, and pulls the view back when the list has become
    // shorter.
    top_ = std::clamp(top_, 0, last);
}

void BigScreenList::resizeEvent(QResizeEvent* event)
{
    keepInView();
    QWidget::resizeEvent(event);
}

void BigScreenList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(24, 27, 36));
    const int height = rowHeight();
    const int selected = current();
    const int pad = fontMetrics().height() / 2;
    // One row beyond the full page, to fill a partly visible strip at the bottom.
    const int end = std::min(count(), top_ + pageRows() + 1);
    const QString star = QStringLiteral("\u2605");
    const int starWidth = fontMetrics().horizontalAdvance(star) + pad;
    for (int row = top_; row < end; ++row) {
        const QRect band(0, (row - top_) * height, width(), height);
        const QModelIndex index = rows_.index(row, 0);
        if (row == selected) {
            painter.fillRect(band, QColor(58, 110, 200));
            painter.setPen(Qt::white);
        } else {
            painter.setPen(QColor(215, 218, 226));
        }
        // Room for the star is kept on every row, so names are cut at the same width whether or
        // not the game is a favourite.
        const QRect text = band.adjusted(pad, 0, -pad - starWidth, 0);
        const QString name = index.data(Qt::DisplayRole).toString();
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
        if (index.data(GameOrderModel::kFavouriteRole).toBool()) {
            painter.setPen(QColor(255, 200, 60));
            painter.drawText(band.adjusted(0, 0, -pad, 0), Qt::AlignVCenter | Qt::AlignRight, star);
        }
    }
}

}  // namespace vdz
