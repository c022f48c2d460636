/*
 * Translates between Qt's check states and the stored numbers, keeping tristate mode on only while
 * the box is greyed.
 */
#include "options_dialog/stored_state_check_box.h"

namespace vdz {

StoredStateCheckBox::StoredStateCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

int StoredStateCheckBox::state() const
{
    // Qt itself numbers PartiallyChecked 1 and Checked 2, so a plain cast would swap them.
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void StoredStateCheckBox::setState(int state)
{
    const Qt::CheckState wanted = state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    setTristate(wanted == Qt::PartiallyChecked);
    setCheckState(wanted);
}

void StoredStateCheckBox::nextCheckState()
{
    if (checkState() == Qt::PartiallyChecked) {
        // Left on, tristate would let later clicks cycle back to greyed.
        setTristate(false);
        setCheckState(Qt::Checked);
        return;
    }
    QCheckBox::nextCheckState();
}

}  // namespace vdz
