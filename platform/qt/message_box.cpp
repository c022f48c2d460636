#include "platform/qt/message_box.h"

namespace vdz {

MessageBox::~MessageBox() = default;

}  // namespace vdz
