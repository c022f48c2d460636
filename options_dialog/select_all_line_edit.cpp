/*
 * Selects the text on a focus move, selects it again after the mouse press that caused the move,
 * and reports double clicks.
 */
#include "options_dialog/select_all_line_edit.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace vdz {

SelectAllLineEdit::SelectAllLineEdit(QWidget* parent) : QLineEdit(parent) {}

void SelectAllLineEdit::focusAndSelect()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool SelectAllLineEdit::isWindowFocusChange(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void SelectAllLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (isWindowFocusChange(event->reason()))
        return;
    selectAll();
    // Qt delivers this event before the press itself; an arrival by Tab sets the flag to false.
    selectAfterPress_ = event->reason() == Qt::MouseFocusReason;
}

void SelectAllLineEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (selectAfterPress_) {
        // Used once, so the next click in the focused box places the caret as usual.
        selectAfterPress_ = false;
        selectAll();
    }
}

void SelectAllLineEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

}  // namespace vdz
