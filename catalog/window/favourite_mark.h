#pragma once

#include <QStyledItemDelegate>

namespace vdz {

// Draws a game's row as usual, with a star at its right end when it is a
// favourite and a gear beside it when it has options of its own; the name
// gives way to the marks rather than running under them.
class FavouriteMark : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FavouriteMark(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The mark's text, also read out with the name.
    static QString mark() { return QStringLiteral("\u2605"); }
    static QString ownOptionsMark() { return QStringLiteral("\u2699"); }
};

}  // namespace vdz
