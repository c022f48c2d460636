/*
 * Paints a list item with its marks at the right edge, keeping the name clear of them. Items
 * without marks get the standard painting; the others are drawn in three passes: background,
 * shortened name, marks.
 */
#include "catalog/window/favourite_mark.h"

#include "catalog/control/game_order_model.h"

#include <QApplication>
#include <QPainter>

namespace vdz {

FavouriteMark::FavouriteMark(QObject* parent) : QStyledItemDelegate(parent) {}

void FavouriteMark::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QString marks;
    if (index.data(GameOrderModel::kFavouriteRole).toBool())
        marks += mark();
    if (index.data(GameOrderModel::kOwnOptionsRole).toBool())
        marks += ownOptionsMark();
    if (marks.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    const int width = row.fontMetrics.horizontalAdvance(marks) + row.fontMetrics.averageCharWidth();
    // The whole row's background (the selection too), then the name short of the mark.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem name(row);
    // With a right edge of 199 and marks 20 wide, the name ends at 179 and the marks fill 180 to
    // 199.
    name.rect.setRight(row.rect.right() - width);
    QStyleOptionViewItem background(row);
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    // The first pass has drawn the background, selection and focus over the full row; the name
    // pass drops its own so that they are not repeated over the shorter rectangle.
    name.backgroundBrush = Qt::NoBrush;
    name.state &= ~QStyle::State_HasFocus;
    const bool selected = row.state & QStyle::State_Selected;
    if (selected)
        name.palette.setBrush(QPalette::Highlight, Qt::NoBrush);
    style->drawControl(QStyle::CE_ItemViewItem, &name, painter, widget);
    painter->save();
    painter->setFont(row.font);
    // The marks bypass the style, so their colour is picked here to match selected or plain text.
    painter->setPen(row.palette.color(row.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive,
                                      selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(row.rect.right() - width + 1, row.rect.top(), width, row.rect.height()), Qt::AlignCenter,
                      marks);
    painter->restore();
}

}  // namespace vdz
