#include "platform/gamepad.h"

namespace vdz {

Gamepad::~Gamepad() = default;

}  // namespace vdz
