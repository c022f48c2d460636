#include "options/emulator.h"

#include "platform/os/ascii.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

namespace fs = std::filesystem;

TEST(Emulator, TestsThePathAndDerivesTheGameDirectory)
{
    test::TempDir dir;
    dir.write("Emu/arvoline.exe");
    dir.write("Emu/Other.exe");
    dir.write("Hidden/.arvoline.exe");
    fs::create_directories(dir / "Folder/arvoline.exe");
    fs::create_directories(dir / "OnlyEmu");
    dir.write("OnlyEmu/ARVOLINE.EXE");
    fs::create_symlink(dir / "Emu/arvoline.exe", dir / "Emu/Link");
    fs::create_directories(dir / "Linked");
    fs::create_symlink(dir / "Emu/arvoline.exe", dir / "Linked/arvoline.exe");
    const std::string root = dir.path().string();

    const struct {
        std::string path;
        bool passes;
    } cases[] = {
        {root + "/Emu/arvoline.exe", true},
        {ascii::toUpper(root + "/Emu/arvoline.exe"), true},  // as stored
        {root + "/emu/ARVOLINE.exe", true},
        {root + "/OnlyEmu/arvoline.exe", true},
        {root + "/Linked/arvoline.exe", true},   // a link to the emulator's file
        {root + "/Emu/Other.exe", false},        // another file
        {root + "/Emu/Link", false},             // the right file under another name
        {root + "/Folder/arvoline.exe", false},  // a directory
        {root + "/Emu/missing/arvoline.exe", false},
        {root + "/Emu/", false},       // a folder whose first file is the emulator
        {root + "/Emu/*.exe", false},  // a pattern
        {root + "/Emu/arvoline.exe/", false},
        {root + "/Hidden/.arvoline.exe", false},
        {"arvoline.exe", false},  // not a full path, though the working directory has it
        {"", false},
    };
    const fs::path here = fs::current_path();
    fs::current_path(dir / "Emu");
    for (const auto& c : cases) {
        EXPECT_EQ(Emulator::isEmulatorPath(c.path), c.passes) << c.path;
        const std::string expected = c.passes ? c.path.substr(0, c.path.size() - 12) : "";
        EXPECT_EQ(Emulator::gameDirectory(c.path), expected) << c.path;
    }
    fs::current_path(here);
    EXPECT_EQ(Emulator::gameDirectory(ascii::toUpper(root + "/Emu/arvoline.exe")), ascii::toUpper(root + "/Emu/"));
}

}  // namespace
}  // namespace vdz
