/*
 * Holds the out-of-line definition of the FileOpenDialog interface's destructor.
 */
#include "platform/qt/file_open_dialog.h"

namespace vdz {

FileOpenDialog::~FileOpenDialog() = default;

}  // namespace vdz
