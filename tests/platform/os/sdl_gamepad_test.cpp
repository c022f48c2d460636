// When the gamepad layer loads SDL: only once an input device is a joystick.
// This program does not link SDL, so its mappings show whether it was loaded.
#include "platform/os/sdl_gamepad.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace vdz {
namespace {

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

TEST(SdlGamepad, WithoutItsLibraryNothingComesAndNothingIsSaid)
{
    SdlGamepad gamepad(SdlGamepad::Loading::AtStart, "libvadodozav-no-such-sdl.so.0");
    testing::internal::CaptureStderr();
    gamepad.start([](GamepadAction) { ADD_FAILURE() << "an action without a controller"; });
    EXPECT_FALSE(gamepad.waitUntilReady(std::chrono::seconds(5)));
    gamepad.stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(sdlMapped());
}

TEST(SdlGamepad, LoadsSdlOnlyOnceAJoystickIsPluggedIn)
{
    ASSERT_FALSE(sdlMapped());
    test::TempDir classInput;
    addDevice(classInput, "input0", "1f0000 0 0 0 0");
    SdlGamepad gamepad(SdlGamepad::Loading::OnJoystick, SdlGamepad::kLibrary, classInput.path());
    gamepad.start([](GamepadAction) {});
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
