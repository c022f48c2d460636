/*
 * Narrows the game list as the user types, in a line edit laid over the list's lower edge. Each
 * change of text reaches filter(), which hands it to the list's filter model, mends the selection
 * and puts a message over the viewport when no row is left. open() prepares the model and reserves
 * room below the rows, and dismiss() undoes both; open_ keeps either from running twice.
 */
#include "catalog/window/find_field.h"

#include "catalog/control/game_filter_model.h"
#include "catalog/window/game_list_view.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

namespace vdz {

FindField::FindField(GameListView& list, QWidget* parent)
    : QLineEdit(parent), list_(list), noMatch_(new QLabel(list.viewport()))
{
    setObjectName(QStringLiteral("txtFind"));
    setPlaceholderText(tr("Find a game"));
    hide();
    noMatch_->setObjectName(QStringLiteral("lblNoMatch"));
    noMatch_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noMatch_->setWordWrap(true);
    noMatch_->hide();
    connect(this, &QLineEdit::textChanged, this, &FindField::filter);
}

void FindField::open()
{
    if (!open_) {
        open_ = true;
        list_.shown().prepare(true);
        // Over the list's bottom edge: nothing else moves.
        const QRect area = list_.geometry();
        const int height = sizeHint().height();
        // QRect's bottom() is the last row inside, hence the 1: a list from 100 to 299 with a 25
        // pixel field puts the field at 275 to 299.
        setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
        list_.reserveBottom(height - list_.frameWidth());
        raise();
        show();
    }
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void FindField::dismiss()
{
    if (!open_)
        return;
    open_ = false;
    // Clearing typed text runs filter() with an empty string, so the rows are back before the
    // scroll below.
    clear();
    list_.shown().prepare(false);
    hide();
    list_.reserveBottom(0);
    list_.setFocus(Qt::OtherFocusReason);
    if (list_.currentIndex().isValid())
        list_.scrollTo(list_.currentIndex());
}

void FindField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QCoreApplication::sendEvent(&list_, event);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void FindField::filter(const QString& text)
{
    GameFilterModel& shown = list_.shown();
    // Read before the filter changes, because hiding the selected row takes its selection with it.
    const bool hadSelection = list_.selectionModel()->hasSelection();
    shown.setFilterText(text);
    // The selected game stays selected while it matches; else the first match.
    if (!list_.selectionModel()->hasSelection() && list_.firstShownGame()) {
        list_.selectGame(*list_.firstShownGame());
    } else if (list_.currentIndex().isValid()) {
        list_.scrollTo(list_.currentIndex());
    }

    if (hadSelection && !list_.selectionModel()->hasSelection())
        emit selectionLost();

    // An empty list with nothing typed is not the search's doing, so it gets no message.
    const bool none = !text.isEmpty() && list_.model()->rowCount() == 0;
    if (none) {
        noMatch_->setText(tr("No game name contains \"%1\"").arg(text));
        noMatch_->setGeometry(list_.viewport()->rect().adjusted(4, 4, -4, -4));
    }
    noMatch_->setVisible(none);
}

}  // namespace vdz
