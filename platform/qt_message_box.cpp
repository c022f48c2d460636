#include "platform/qt_message_box.h"

#include <QMessageBox>

namespace vdz {

void QtMessageBox::show(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok, parent);
    // Paths and reasons are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace vdz
