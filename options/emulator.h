#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vdz {

// What the program knows of the separate emulator program.
class Emulator {
public:
    static constexpr std::string_view kFileName = "arvoline.exe";
    static constexpr std::string_view kBaseName = "arvoline";

    // The folder (ending with '/') of a path that has the shape of the
    // emulator's: a full path whose last part is the emulator's file name in
    // any letter case. Asks nothing of the file system.
    static std::optional<std::string> folderOf(std::string_view path);

    // Passes when the path's last part is the emulator's file name (any letter
    // case) and the path resolves, matching every part without regard to
    // ASCII letter case, to an existing ordinary, non-hidden file.
    static bool isEmulatorPath(std::string_view path);
    // The same test for a path known to have that shape: only the file system's part.
    static bool isEmulatorFile(std::string_view path);

    // The stored path less the emulator's file name (ends with '/'), or empty
    // when the path fails the emulator test.
    static std::string gameDirectory(std::string_view storedPath);
};

}  // namespace vdz
