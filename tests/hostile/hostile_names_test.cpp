// Game folders from anywhere: names no shell could be trusted with, links of
// every kind, and a great many files. A listed game is started with its exact
// bytes as one argument; nothing is ever interpreted.
#include "catalog/collection/game_listing.h"
#include "catalog/collection/natural_order.h"
#include "options/emulator_place.h"
#include "options/launch_command.h"
#include "platform/os/process_launcher.h"

#include "listed_games.h"
#include "ordinary_user.h"
#include "stand_in.h"
#include "start_and_reap.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// Each name ends in .gcs, so the listing should take it as a game, and the longest is 251 + 4 =
// 255 bytes. The two "touch pwned" names leave a trace: if a shell ever expanded one, a file
// called pwned would appear, and the end of the test looks for it.
const std::vector<std::string> kHostileNames = {
    "two  blanks.gcs",
    "\"double\" and 'single' quotes.gcs",
    "semi;colon.gcs",
    "$(touch pwned).gcs",
    "`touch pwned`.gcs",
    "new\nline.gcs",
    "-leading-dash.gcs",
    "--help.gcs",
    "back\\slash.gcs",
    "star*and?mark.gcs",
    "\xff\xfe not utf-8 \x80.gcs",
    "ÄÖÜ ünïcödé ゲーム.gcs",
    std::string(251, 'L') + ".gcs",  // the longest name a folder can hold
};

TEST(HostileNames, AreListedAndStartedExactlyAsSpelt)
{
    test::TempDir dir;
    const fs::path emulator = test::StandIn::install(dir.path());
    for (const std::string& name : kHostileNames)
        dir.write(name, "game");

    const GameListing listing = GameListing::scan(dir.path());
    std::vector<std::string> listed = test::listedGames(listing);
    std::vector<std::string> expected = kHostileNames;
    // Both sides are sorted because only the set of names and their bytes matter here. The ASSERT
    // stops the test before a wrong name is started.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(listed, expected);

    const std::string gameDir = dir.path().string() + "/";
    // Each start is reaped and its arguments are read before the next begins, so a report can be
    // matched to the name that caused it.
    for (std::size_t i = 0; i < listing.gameCount(); ++i) {
        const std::string name(listing.game(i));
        // The blanks in the switch string separate and those in the name do not: "-int  60" must
        // give "-int" and "60" with no empty argument between, while "two  blanks.gcs" stays one
        // argument with both its blanks.
        const LaunchCommand command = LaunchCommand::build(EmulatorPlace::inFolder(gameDir), name, " -JOY -int  60");
        ASSERT_EQ(command.program, emulator.string());
        ASSERT_EQ(test::startAndReap(command), std::nullopt) << name;
        const auto arguments = test::StandIn::waitForArguments(dir.path());
        ASSERT_TRUE(arguments) << name;
        EXPECT_EQ(*arguments, (std::vector<std::string>{name, "-JOY", "-int", "60"}));
    }
    // A relative "touch pwned" would land in whichever directory the shell ran in, so both the
    // game folder and the test's own directory are checked.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// A link is judged by what it leads to: one to a file counts as a game even when the file lies
// outside the folder, while links to folders, to nothing, or round in a circle do not.
TEST(HostileNames, LinksAndFoldersAreListedAsOrdinaryFilesWouldBe)
{
    test::TempDir dir;
    dir.write("Games/real.gcs");
    fs::create_directories(dir / "Games/folder.gcs");
    fs::create_directories(dir / "Elsewhere");
    dir.write("Elsewhere/outside.gcs");
    fs::create_symlink(dir / "Games/real.gcs", dir / "Games/to a game.gcs");
    fs::create_symlink(dir / "Elsewhere/outside.gcs", dir / "Games/to outside.gcs");
    fs::create_symlink(dir / "Elsewhere", dir / "Games/to a folder.gcs");
    fs::create_symlink(dir / "Games/missing", dir / "Games/dangling.gcs");
    // The first link of the pair is made while its target does not exist yet, which symlinks
    // allow. Resolving either one then never reaches a file.
    fs::create_symlink(dir / "Games/loop b.gcs", dir / "Games/loop a.gcs");
    fs::create_symlink(dir / "Games/loop a.gcs", dir / "Games/loop b.gcs");
    fs::create_symlink(dir / "Games", dir / "Games/self.gcs");

    const std::vector<std::string> expected = {"real.gcs", "to a game.gcs", "to outside.gcs"};
    EXPECT_EQ(test::listedGames(GameListing::scan(dir / "Games")), expected);
}

TEST(HostileNames, AnUnreadableFolderListsNothing)
{
    // Root passes over permission bits, so the scan has to run as somebody they bind. The folder
    // is made inside the call too, by that same user.
    test::asOrdinaryUser([] {
        test::TempDir dir;
        dir.write("Locked/game.gcs");
        fs::permissions(dir / "Locked", fs::perms::none);
        EXPECT_EQ(GameListing::scan(dir / "Locked").gameCount(), 0u);
    });
}

TEST(HostileNames, TensOfThousandsOfNamesInNaturalOrder)
{
    test::TempDir dir;
    constexpr int kGames = 30000;
    for (int i = 0; i < kGames; ++i) {
        // Each number comes three times with different capitals, and the -i suffix keeps the names
        // apart: i = 5, 10005 and 20005 give GAME5-5.gcs, game5-10005.gcs and Game5-20005.gcs.
        const std::string stem = (i % 3 == 0 ? "game" : i % 3 == 1 ? "Game" : "GAME") + std::to_string(i % 10000);
        dir.write(stem + "-" + std::to_string(i) + (i % 2 ? ".gcs" : ".GCS"));
    }
    dir.write("not a game.txt");
    const GameListing listing = GameListing::scan(dir.path());
    ASSERT_EQ(listing.gameCount(), static_cast<std::size_t>(kGames));
    // Strict order between neighbours also rules out a name listed twice, which the count alone
    // would not show.
    for (std::size_t i = 1; i < listing.gameCount(); ++i)
        ASSERT_TRUE(NaturalOrder::less(listing.game(i - 1), listing.game(i)))
            << listing.game(i - 1) << " before " << listing.game(i);
}

}  // namespace
}  // namespace vdz
