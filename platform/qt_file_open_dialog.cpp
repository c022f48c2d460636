#include "platform/qt_file_open_dialog.h"

namespace vdz {

QString QtFileOpenDialog::run(QWidget*, const Request&)
{
    return {};  // TODO
}

}  // namespace vdz
