// When the gamepad layer loads SDL: only once an input device is a joystick.
// This program does not link SDL, so its mappings show whether it was loaded.
#include "platform/os/joystick_devices.h"
#include "platform/os/sdl_gamepad.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace vdz {
namespace {

// The kernel lists each file mapped into the process in /proc/self/maps, so a library loaded at
// run time shows up there by its file name. If the list cannot be opened, the loop never runs and
// the answer is false.
bool sdlMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libSDL2") != std::string::npos)
            return true;
    }
    return false;
}

// An input device as the kernel lists it, with its key capabilities.
void addDevice(const test::TempDir& classInput, const std::string& name, const std::string& keys)
{
    classInput.write(name + "/capabilities/key", keys + "\n");
}

TEST(JoystickDevices, TellsJoysticksAndGamepadsByTheirButtons)
{
    // Each string is a bitmap of key codes in 64-bit hexadecimal words, highest word first. The
    // gamepad has five words, so its first covers codes 256 to 319; the lowest bit set in
    // 7cdb000000000000 is 48, which gives 304, the south button. The mouse's 1f0000 gives 272 to
    // 276, which are mouse buttons only.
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
    // A directory that does not exist counts as no joystick.
    EXPECT_FALSE(JoystickDevices::present(classInput / "missing"));
    addDevice(classInput, "input0", "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe");
    // An entry without key capabilities must be passed over.
    classInput.write("event0/dev", "13:64\n");
    EXPECT_FALSE(JoystickDevices::present(classInput.path()));
    addDevice(classInput, "input7", "7cdb000000000000 0 0 0 0");
    EXPECT_TRUE(JoystickDevices::present(classInput.path()));

    // A js entry is enough by itself, without any key capabilities beside it.
    test::TempDir joydev;
    joydev.write("js0/dev", "13:0\n");
    EXPECT_TRUE(JoystickDevices::present(joydev.path()));
}

TEST(SdlGamepad, WithoutItsLibraryNothingComesAndNothingIsSaid)
{
    SdlGamepad gamepad(SdlGamepad::Loading::AtStart, "libvadodozav-no-such-sdl.so.0");
    testing::internal::CaptureStderr();
    gamepad.start([](GamepadAction) { ADD_FAILURE() << "an action without a controller"; });
    EXPECT_FALSE(gamepad.waitUntilReady(std::chrono::seconds(5)));
    gamepad.stop();
    // Read after stop(), so that anything printed while loading, waiting or stopping would be
    // caught.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(sdlMapped());
}

TEST(SdlGamepad, LoadsSdlOnlyOnceAJoystickIsPluggedIn)
{
    // Without this the later checks would prove nothing: SDL mapped earlier in this process would
    // look like SDL loaded here.
    ASSERT_FALSE(sdlMapped());
    test::TempDir classInput;
    addDevice(classInput, "input0", "1f0000 0 0 0 0");
    SdlGamepad gamepad(SdlGamepad::Loading::OnJoystick, SdlGamepad::kLibrary, classInput.path());
    gamepad.start([](GamepadAction) {});
    // Longer than the second between two looks, so at least one look has met the mouse alone.
    EXPECT_FALSE(gamepad.waitUntilReady(std::chrono::milliseconds(1500)));
    EXPECT_FALSE(sdlMapped());

    // Found at the next look, at most a second on.
    addDevice(classInput, "input9", "7cdb000000000000 0 0 0 0");
    EXPECT_TRUE(gamepad.waitUntilReady(std::chrono::seconds(5)));
    EXPECT_TRUE(sdlMapped());
    gamepad.stop();
}

}  // namespace
}  // namespace vdz
