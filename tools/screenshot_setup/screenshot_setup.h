#pragma once

#include <QString>

#include <filesystem>

// What the screenshot tools share: the options a program folder of their own
// starts with.
class ScreenshotSetup {
public:
    // The game folder's emulator, 320 x 240, no joystick. False, with the
    // reason on stderr, when they cannot be written.
    static bool writeOptions(const std::filesystem::path& programFolder, const QString& gameFolder);
};
