#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vdz {

// Where the emulator of a stored path is, taken apart once: the folder from
// the path's shape, and, where a listing of that folder found them, the
// folder and the emulator's entry as spelt on disk. Play and the previews
// take it as it is, so nobody works the path out again.
struct EmulatorPlace {
    std::string storedPath;  // as the options file keeps it
    // Its folder, ending with '/', when the path has the emulator's shape;
    // empty otherwise. Once the emulator test passed, the game directory.
    std::string folder;
    // The folder as spelt on disk, when a listing found it; empty: not known.
    std::filesystem::path spelt;
    // The entry there that a lookup of "arvoline.exe" in any letter case
    // picks, when the listing found one.
    std::optional<std::string> program;

    // The stored path's shape (Emulator::folderOf); asks nothing of the file system.
    static EmulatorPlace of(std::string storedPath);
    // A game directory named as such, nothing known of it on disk.
    static EmulatorPlace inFolder(std::string folder);

    // The stored path's last part, as the listing looks for it.
    std::string name() const;
    bool shaped() const { return !folder.empty(); }
    bool found() const { return !spelt.empty(); }
};

}  // namespace vdz
