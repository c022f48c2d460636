#pragma once

#include <QStyledItemDelegate>

namespace vdz {

// Draws a game's row as usual, with a star at its right end when it is a
// favourite; the name gives way to the star rather than running under it.
class FavouriteMark : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FavouriteMark(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The mark's text, also read out with the name.
    static QString mark() { return QStringLiteral("\u2605"); }
};

}  // namespace vdz
