#include "options/launch_command.h"

#include "options/emulator_place.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

const std::string kSwitches = " -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050 -soundcard  2 -frame  1 -int  60";
const Args kSwitchArgs = {"-NOJOY", "-RX",        "320", "-RY",    "240", "-REGSPEED", "15000", "-r",
                          "22050",  "-soundcard", "2",   "-frame", "1",   "-int",      "60"};

Args withGame(const std::string& game)
{
    Args args{game};
    args.insert(args.end(), kSwitchArgs.begin(), kSwitchArgs.end());
    return args;
}

TEST(LaunchCommand, JoinsTheGameDirectoryTheGameAndTheSwitches)
{
    test::TempDir dir;
    dir.write("Emu/Arvoline.EXE");
    const std::string gameDir = dir.path().string() + "/EMU/";  // as derived from the stored path

    const struct {
        std::string game;
        Args arguments;
    } cases[] = {
        {"PACMAN.GCS", withGame("PACMAN.GCS")},
        {"", kSwitchArgs},
        {"my game; rm -rf $(HOME) 'x'.gcs", withGame("my game; rm -rf $(HOME) 'x'.gcs")},
        {"-dash.gcs", withGame("-dash.gcs")},
    };
    for (const auto& c : cases) {
        const LaunchCommand command = LaunchCommand::build(EmulatorPlace::inFolder(gameDir), c.game, kSwitches);
        EXPECT_EQ(command.program, (dir / "Emu/Arvoline.EXE").string());
        EXPECT_EQ(command.arguments, c.arguments) << c.game;
        EXPECT_EQ(command.text, gameDir + "arvoline " + c.game + kSwitches);
    }
    // No game: the blank and the switch string's own leading blank stand together.
    EXPECT_EQ(LaunchCommand::build(EmulatorPlace::inFolder(gameDir), "", kSwitches).text,
              gameDir + "arvoline  -NOJOY" + kSwitches.substr(7));
    EXPECT_TRUE(LaunchCommand::build(EmulatorPlace::inFolder(gameDir), "", "").arguments.empty());
}

TEST(LaunchCommand, ProgramWithoutAGameDirectoryComesFromThePath)
{
    test::TempDir dir;
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    const std::string bin = (dir / "bin").string();
    fs::create_directories(bin);

    setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
    LaunchCommand command = LaunchCommand::build(EmulatorPlace{}, "GAME.GCS", "");
    EXPECT_EQ(command.program, "arvoline");  // nothing found: the bare name, which fails to start
    EXPECT_EQ(command.text, "arvoline GAME.GCS");

    const fs::path exe = dir.write("bin/arvoline.exe");
    fs::permissions(exe, fs::perms::owner_all);
    EXPECT_EQ(LaunchCommand::build(EmulatorPlace{}, "GAME.GCS", "").program, exe.string());
    const fs::path bare = dir.write("bin/arvoline");
    fs::permissions(bare, fs::perms::owner_all);
    EXPECT_EQ(LaunchCommand::build(EmulatorPlace{}, "GAME.GCS", "").program, bare.string());
    setenv("PATH", saved.c_str(), 1);
}

// What a listing found is started as it is while it is there; what it did
// not find, or what went since, is looked up as for a bare game directory.
TEST(LaunchCommand, TheEmulatorAListingFoundIsStartedWhileItIsThere)
{
    test::TempDir dir;
    dir.write("Emu/Arvoline.EXE");
    dir.write("Emu/ARVOLINE.EXE");  // what a lookup picks
    const std::string gameDir = dir.path().string() + "/EMU/";
    const std::string spelt = (dir / "Emu").string();
    const struct {
        const char* what;
        std::optional<std::string> listed;  // the entry the listing found
        std::string program;
    } cases[] = {
        {"the listed entry", "Arvoline.EXE", spelt + "/Arvoline.EXE"},
        {"an entry gone since", "arvoline.exe", spelt + "/ARVOLINE.EXE"},
        {"none listed", std::nullopt, spelt + "/ARVOLINE.EXE"},
    };
    for (const auto& c : cases) {
        EmulatorPlace place = EmulatorPlace::of(gameDir + "ARVOLINE.EXE");
        place.spelt = dir / "Emu";
        place.program = c.listed;
        const LaunchCommand command = LaunchCommand::build(place, "PACMAN.GCS", kSwitches);
        EXPECT_EQ(command.program, c.program) << c.what;
        EXPECT_EQ(command.workingDirectory, spelt) << c.what;
        EXPECT_EQ(command.arguments, withGame("PACMAN.GCS")) << c.what;
        EXPECT_EQ(command.text, gameDir + "arvoline PACMAN.GCS" + kSwitches) << c.what;
    }
    // A place never tested names no game directory: the emulator comes from PATH.
    EXPECT_EQ(LaunchCommand::build(EmulatorPlace{}, "G.GCS", "").text, "arvoline G.GCS");
}

TEST(LaunchCommand, AMissingEmulatorStillNamesItsPlace)
{
    EXPECT_EQ(LaunchCommand::build(EmulatorPlace::inFolder("/NO/SUCH/DIR/"), "G.GCS", "").program,
              "/NO/SUCH/DIR/arvoline.exe");
}

}  // namespace
}  // namespace vdz
