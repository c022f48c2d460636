/*
 * Builds each box on the stack and runs it with exec(), so both calls block until the user has
 * answered.
 */
#include "platform/qt/qt_message_box.h"

#include <QCheckBox>
#include <QMessageBox>

namespace vdz {

void QtMessageBox::show(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, parent);
    // Paths and reasons are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageBox::Answer QtMessageBox::ask(QWidget* parent, const QString& question, const QString& checkText)
{
    QMessageBox box(QMessageBox::NoIcon, caption(), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so only a chosen Yes gives true.
    box.setEscapeButton(QMessageBox::No);
    QCheckBox* check = nullptr;
    if (!checkText.isEmpty()) {
        check = new QCheckBox(checkText, &box);
        check->setObjectName(QStringLiteral("chkAlso"));
        box.setCheckBox(check);
    }
    const bool yes = box.exec() == QMessageBox::Yes;
    // The box owns the check box, so its state is read before the box goes; it is reported after
    // No as well.
    return {yes, check && check->isChecked()};
}

}  // namespace vdz
