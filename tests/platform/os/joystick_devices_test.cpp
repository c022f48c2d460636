// Which input devices are joysticks or gamepads, by their key capabilities.
#include "platform/os/joystick_devices.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace vdz {
namespace {

// An input device as the kernel lists it, with its key capabilities.
void addDevice(const test::TempDir& classInput, const std::string& name, const std::string& keys)
{
    classInput.write(name + "/capabilities/key", keys + "\n");
}

TEST(JoystickDevices, TellsJoysticksAndGamepadsByTheirButtons)
{
    // Each string is the kernel's key bitmap: hexadecimal words of 64 bits, highest first. In the
    // gamepad row the first of five words is word 4, so its lowest set bit, 48, is key 4 * 64 + 48
    // = 304 (0x130, BTN_SOUTH). The touchpad's keys in word 5 start at 325, so a high key number
    // alone does not make a joystick.
    const struct {
        const char* what;
        const char* keys;
        bool joystick;
    } cases[] = {
        {"keyboard", "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe", false},
        {"mouse", "1f0000 0 0 0 0", false},
        {"touchpad", "e520 10000 0 0 0 0", false},
        {"gamepad (south to thumbs)", "7cdb000000000000 0 0 0 0", true},
        {"flight stick (trigger to base)", "ffff00000000 0 0 0 0", true},
        {"pad with only the extra buttons", "1 0 0 0 0 0 0 0 0 0 0 0", true},
        {"nothing", "0", false},
        {"empty", "", false},
        {"not hexadecimal", "zz 0 0 0 0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoystickDevices::hasJoystickButtons(c.keys), c.joystick) << c.what;
}

TEST(JoystickDevices, FindsAJoystickAmongTheInputDevices)
{
    test::TempDir classInput;
    EXPECT_FALSE(JoystickDevices::present(classInput / "missing"));
    addDevice(classInput, "input0", "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe");
    // An entry without capabilities/key must be passed over.
    classInput.write("event0/dev", "13:64\n");
    EXPECT_FALSE(JoystickDevices::present(classInput.path()));
    addDevice(classInput, "input7", "7cdb000000000000 0 0 0 0");
    EXPECT_TRUE(JoystickDevices::present(classInput.path()));

    test::TempDir joydev;
    // Here js0 has no capabilities file at all, yet it counts as a joystick.
    joydev.write("js0/dev", "13:0\n");
    EXPECT_TRUE(JoystickDevices::present(joydev.path()));
}

}  // namespace
}  // namespace vdz
