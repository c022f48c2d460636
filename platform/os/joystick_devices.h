#pragma once

#include <filesystem>
#include <string_view>

namespace vdz {

// Whether the system has an input device that is a joystick or a gamepad, by
// what the kernel says of its buttons: the gamepad layer loads its library
// only then.
class JoystickDevices {
public:
    // `classInput`: the kernel's list of input devices.
    static bool present(const std::filesystem::path& classInput);

    // A device's key capabilities as the kernel prints them (hexadecimal
    // words, the highest first): true when it has a joystick's or gamepad's buttons.
    static bool hasJoystickButtons(std::string_view keyCapabilities);
};

}  // namespace vdz
