#include "platform/os/gamepad.h"

namespace vdz {

Gamepad::~Gamepad() = default;

}  // namespace vdz
