#include "platform/qt_message_box.h"

namespace vdz {

void QtMessageBox::show(QWidget*, const QString&) {}  // TODO

}  // namespace vdz
