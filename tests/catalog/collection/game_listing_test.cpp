/*
 * Tests the listing of a folder's games, pictures and one looked-for file, first as scanned and
 * then as it follows changes. A scan reads a real temporary folder; afterwards each test changes
 * the disk, and a helper gathers the matching event and applies it to the same listing, with a
 * Recorder noting what was announced. The measure of correctness is mostly a fresh scan of the
 * same folder, which must give the same games in the same order. The last test splits a scan in
 * two and finishes it on another thread.
 */
#include "catalog/collection/game_listing.h"
#include "catalog/collection/folder_changes.h"
#include "platform/os/directory_watcher.h"
#include "platform/os/path_resolver.h"

#include "listed_games.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// Digits compare as numbers, so Level007, Level8 and Level10 come in that order, and Disk01 stands
// before Disk1b because the numbers tie and the dot sorts before b. Case is ignored: Yoshi, zelda,
// Zork.
TEST(GameListing, ListsOrdinaryGameFilesInNaturalOrderIgnoringCase)
{
    test::TempDir dir;
    for (const char* name :
         {"game10.gcs", "GAME2.GCS", "game1.Gcs", "Alpha.gcs", "beta.gcs", "game02.gcs", "Level10.gcs", "Level8.gcs",
          "Level007.gcs", "Disk1b.gcs", "Disk01.gcs", "readme.txt", "x.gcs.bak", ".hidden.gcs", "ARVOLINE.EXE",
          "ABCDEF00.BMP", "Zork.gcs", "zelda.gcs", "Yoshi.gcs"})
        dir.write(std::string("Games/") + name);
    // A folder is left out even with a game's extension. A link counts as what it leads to, so
    // link.gcs is listed and dangling.gcs is not.
    fs::create_directory(dir / "Games/folder.gcs");
    fs::create_symlink(dir / "Games/beta.gcs", dir / "Games/link.gcs");
    fs::create_symlink(dir / "Games/nowhere", dir / "Games/dangling.gcs");

    // The folder's own name is matched in any case too, and directory() gives the spelling on disk
    // without the trailing slash.
    const GameListing listing = GameListing::scan(dir / "GAMES/");
    EXPECT_EQ(listing.directory(), dir / "Games");
    // Leading zeros count for nothing in the order.
    const std::vector<std::string> expected = {"Alpha.gcs",   "beta.gcs",   "Disk01.gcs", "Disk1b.gcs",   "game1.Gcs",
                                               "GAME2.GCS",   "game02.gcs", "game10.gcs", "Level007.gcs", "Level8.gcs",
                                               "Level10.gcs", "link.gcs",   "Yoshi.gcs",  "zelda.gcs",    "Zork.gcs"};
    EXPECT_EQ(test::listedGames(listing), expected);
}

TEST(GameListing, MissingOrEmptyDirectoriesGiveNothing)
{
    test::TempDir dir;
    EXPECT_TRUE(test::listedGames(GameListing::scan("")).empty());
    EXPECT_TRUE(test::listedGames(GameListing::scan(dir / "missing")).empty());
    // The folder is still empty here, since file.gcs is written only by the next check, which
    // scans that file as if it were a folder.
    EXPECT_TRUE(test::listedGames(GameListing::scan(dir.path())).empty());
    EXPECT_TRUE(test::listedGames(GameListing::scan(dir.write("file.gcs"))).empty());
}

// Callers ask in upper case and get the name as spelled on disk. The three spellings of
// TWICE00.BMP can exist side by side only on a case-sensitive file system.
TEST(GameListing, FindsPicturesByUpperCaseName)
{
    test::TempDir dir;
    dir.write("abcdef00.bmp");
    dir.write("AB.GCS00.bmp");
    dir.write("Twice00.bmp");
    dir.write("TWICE00.BMP");
    dir.write("twice00.bmp");
    fs::create_directory(dir / "DIR00.BMP");
    const GameListing listing = GameListing::scan(dir.path());
    EXPECT_EQ(listing.find("ABCDEF00.BMP"), "abcdef00.bmp");
    EXPECT_EQ(listing.find("AB.GCS00.BMP"), "AB.GCS00.bmp");
    EXPECT_EQ(listing.find("TWICE00.BMP"), "TWICE00.BMP");  // the exact spelling wins
    EXPECT_EQ(listing.find("DIR00.BMP"), std::nullopt);
    EXPECT_EQ(listing.find("NONE00.BMP"), std::nullopt);
}

}  // namespace
}  // namespace vdz

// ---- Following the folder ----------------------------------------------------

namespace vdz {
namespace {

using Event = DirectoryWatcher::Event;

// What the listing tells of each change, as a model would announce it.
class Recorder final : public GameListing::Observer {
public:
    void aboutToInsert(std::size_t row) override { insertedAt = row; }
    void inserted() override {}
    void aboutToRemove(std::size_t row) override { removedAt = row; }
    void removed() override {}
    void aboutToMove(std::size_t, std::size_t) override {}
    void moved() override {}
    void renamed(std::size_t) override {}
    void pictureIndexChanged(const std::string& upperName) override { pictures.push_back(upperName); }

    // Stays empty when no insertion was announced, which is how the tests tell a name that was
    // left out from one put in at row 0.
    std::optional<std::size_t> insertedAt;
    std::optional<std::size_t> removedAt;
    std::vector<std::string> pictures;
};

// Hands the listing one change as the folder's watch hands it over, looked at
// in the listing's folder; what the listing told of it.
Recorder follow(GameListing& listing, Event event)
{
    Recorder told;
    // Gathering looks at the folder as it is now, so the change must already be made on disk: an
    // added name with no file behind it is not listed.
    listing.apply(FolderChanges::gather(listing.directory(), {std::move(event)}), told);
    return told;
}

Recorder followAdded(GameListing& listing, const std::string& name)
{
    return follow(listing, {Event::Kind::Added, name, {}, false});
}

Recorder followRemoved(GameListing& listing, const std::string& name)
{
    return follow(listing, {Event::Kind::Removed, name, {}, false});
}

Recorder followRenamed(GameListing& listing, const std::string& from, const std::string& to)
{
    // The old name comes before the new one. Both are strings, so a swap would still compile.
    return follow(listing, {Event::Kind::Renamed, from, to, false});
}

TEST(GameListingFollowing, NewNamesAreTakenOrLeftAsTheScanWould)
{
    test::TempDir dir;
    for (const char* name : {"game1.gcs", "Game2.GCS", "game10.gcs"})
        dir.write(name);
    GameListing listing = GameListing::scan(dir.path());

    // The steps build on each other, so each row counts the games added before it. From game1,
    // Game2 and game10, game3 goes in at row 2 and ALPHA at 0; that makes five games, so game20
    // lands at 5 and link at 6.
    const struct {
        const char* name;
        std::function<void()> make;  // how it comes into the folder
        std::optional<std::size_t> row;
    } cases[] = {
        {"game3.gcs", [&] { dir.write("game3.gcs"); }, 2},
        {"ALPHA.Gcs", [&] { dir.write("ALPHA.Gcs"); }, 0},
        {"game20.gcs", [&] { dir.write("game20.gcs"); }, 5},
        {"link.gcs", [&] { fs::create_symlink(dir / "game1.gcs", dir / "link.gcs"); }, 6},
        {".hidden.gcs", [&] { dir.write(".hidden.gcs"); }, std::nullopt},
        {"notes.txt", [&] { dir.write("notes.txt"); }, std::nullopt},
        {"folder.gcs", [&] { fs::create_directory(dir / "folder.gcs"); }, std::nullopt},
        {"dangling.gcs", [&] { fs::create_symlink(dir / "nowhere", dir / "dangling.gcs"); }, std::nullopt},
        {"gone.gcs", [] {}, std::nullopt},   // no longer there when its news comes
        {"game1.gcs", [] {}, std::nullopt},  // listed already
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(followAdded(listing, c.name).insertedAt, c.row) << c.name;
        EXPECT_EQ(test::listedGames(listing), test::listedGames(GameListing::scan(dir.path()))) << "after " << c.name;
    }
}

// After beta goes and zeta moves to the front, the list is aardvark, alpha, game2, game10.
// Renaming alpha to game3 puts it between the last two, and game2.txt then drops out, which leaves
// three games for the final check.
TEST(GameListingFollowing, RemovalsAndRenamesKeepTheOrderOfAFreshScan)
{
    test::TempDir dir;
    for (const char* name : {"alpha.gcs", "beta.gcs", "game2.gcs", "game10.gcs", "zeta.gcs"})
        dir.write(name);
    GameListing listing = GameListing::scan(dir.path());

    const struct {
        const char* from;
        const char* to;  // nullptr: removed
    } steps[] = {
        {"beta.gcs", nullptr},      {"zeta.gcs", "aardvark.gcs"},  // to the front
        {"alpha.gcs", "game3.gcs"},                                // between game2 and game10
        {"game2.gcs", "game2.txt"},                                // no longer a game
        {"missing.gcs", nullptr},                                  // never listed
        {"game3.gcs", "game4.gcs"},                                // stays in its place
    };
    for (const auto& step : steps) {
        std::error_code ignored;
        if (!step.to) {
            // For missing.gcs this removes nothing, but its event is sent all the same, and the
            // listing must let it pass unchanged.
            fs::remove(dir / step.from, ignored);
            followRemoved(listing, step.from);
        } else {
            fs::rename(dir / step.from, dir / step.to);
            followRenamed(listing, step.from, step.to);
        }
        EXPECT_EQ(test::listedGames(listing), test::listedGames(GameListing::scan(dir.path()))) << step.from;
    }
    // A fixed list as well, because comparing with a fresh scan can't show a mistake that both
    // share.
    EXPECT_EQ(test::listedGames(listing), (std::vector<std::string>{"aardvark.gcs", "game4.gcs", "game10.gcs"}));
}

TEST(GameListingFollowing, ManyChangesLeaveNoTraceOfTheNamesThatWent)
{
    // Each rename leaves the old name's bytes behind until the arena is rebuilt.
    test::TempDir dir;
    for (int i = 0; i < 20; ++i)
        dir.write("steady" + std::to_string(i) + ".gcs");
    dir.write("moving-a-long-way-round-0.gcs");
    GameListing listing = GameListing::scan(dir.path());
    // The names given up add up to about 18,500 bytes, against 261 for the 21 names in use at the
    // end. Rows and lookups must still be right after the bytes have been moved.
    for (int i = 1; i <= 600; ++i) {
        const std::string from = "moving-a-long-way-round-" + std::to_string(i - 1) + ".gcs";
        const std::string to = "moving-a-long-way-round-" + std::to_string(i) + ".gcs";
        fs::rename(dir / from, dir / to);
        followRenamed(listing, from, to);
    }
    EXPECT_EQ(test::listedGames(listing), test::listedGames(GameListing::scan(dir.path())));
    EXPECT_EQ(listing.row("moving-a-long-way-round-600.gcs"), std::optional<std::size_t>(0));
    // The moving name sorts before the steady ones, and steady0 to steady19 follow in number
    // order, so steady19 is at 1 + 19 = 20.
    EXPECT_EQ(listing.row("steady19.gcs"), std::optional<std::size_t>(20));
}

TEST(GameListingFollowing, PicturesComeAndGoWithTheirPreferredSpelling)
{
    test::TempDir dir;
    GameListing listing = GameListing::scan(dir.path());
    // One listing goes through all the steps. Upper-case letters come before lower-case ones in
    // byte order, so AbcDef00.bmp beats abcdef00.bmp, and the exact spelling beats both. A change
    // is announced only when the answer differs: removing abcdef00.bmp while ABCDEF00.BMP is there
    // tells nothing. The last step has two spellings left and must fall back to the right one.
    const struct {
        const char* name;
        bool added;         // false: removed
        bool changed;       // what find() answers changed
        const char* found;  // find("ABCDEF00.BMP") afterwards; nullptr: nothing
    } steps[] = {
        {"abcdef00.bmp", true, true, "abcdef00.bmp"},
        {"AbcDef00.bmp", true, true, "AbcDef00.bmp"},  // first in byte order
        {"ABCDEF00.BMP", true, true, "ABCDEF00.BMP"},  // the exact spelling wins
        {"abcdef00.bmp", false, false, "ABCDEF00.BMP"},
        {"ABCDEF00.BMP", false, true, "AbcDef00.bmp"},
        {"AbcDef00.bmp", false, true, nullptr},
        {"abcdef00.txt", true, false, nullptr},
        {"abcdef00.bmp", true, true, "abcdef00.bmp"},
        {"AbcDef00.bmp", true, true, "AbcDef00.bmp"},
        {"ABCDEF00.BMP", true, true, "ABCDEF00.BMP"},
        {"ABCDEF00.BMP", false, true, "AbcDef00.bmp"},  // the first in byte order of the two left
    };
    for (const auto& step : steps) {
        if (step.added) {
            dir.write(step.name);
            EXPECT_EQ(!followAdded(listing, step.name).pictures.empty(), step.changed) << step.name;
        } else {
            fs::remove(dir / step.name);
            EXPECT_EQ(!followRemoved(listing, step.name).pictures.empty(), step.changed) << step.name;
        }
        EXPECT_EQ(listing.find("ABCDEF00.BMP"), step.found ? std::optional<std::string>(step.found) : std::nullopt)
            << step.name;
    }
    // A folder with a picture's name is neither announced nor found.
    fs::create_directory(dir / "FOLDER00.BMP");
    EXPECT_TRUE(followAdded(listing, "FOLDER00.BMP").pictures.empty());
    EXPECT_EQ(listing.find("FOLDER00.BMP"), std::nullopt);
}

TEST(GameListingFollowing, TheLookedForEntryIsTheOneACaseInsensitiveLookupPicks)
{
    // Unlike games and pictures, the looked-for entry may be a folder, so the folder ARVOLINE.EXE
    // beats the file arvoline.exe. The whole name has to match apart from case, which rules out
    // .arvoline.exe and arvoline.exe.bak.
    const struct {
        std::vector<const char*> files;
        std::vector<const char*> folders;
        std::optional<std::string> entry;
    } cases[] = {
        {{}, {}, std::nullopt},
        {{"arvoline.exe"}, {}, "arvoline.exe"},
        {{"arvoline.exe", "Arvoline.exe"}, {}, "Arvoline.exe"},  // first in byte order
        {{"arvoline.exe"}, {"ARVOLINE.EXE"}, "ARVOLINE.EXE"},    // the exact spelling, of any kind
        {{"arvoline.exe.bak", ".arvoline.exe"}, {}, std::nullopt},
        {{"Arvoline.EXE", "ARVOLINE.EXE", "arvoline.exe"}, {}, "ARVOLINE.EXE"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        for (const char* name : c.files)
            dir.write(name);
        for (const char* name : c.folders)
            fs::create_directory(dir / name);
        const GameListing listing = GameListing::scan(dir.path(), "ARVOLINE.EXE");
        EXPECT_EQ(listing.lookedFor(), c.entry) << (c.entry ? *c.entry : "none");
        EXPECT_EQ(listing.lookedFor(), PathResolver::findEntry(dir.path(), "ARVOLINE.EXE"));
        // Another spelling of the same name picks as the lookup of that spelling would.
        EXPECT_EQ(listing.lookedFor("arvoline.exe"), PathResolver::findEntry(dir.path(), "arvoline.exe"));
    }

    test::TempDir dir;
    // The name given to the scan is kept although nothing matches it yet, so a file that comes
    // later is still picked up.
    GameListing listing = GameListing::scan(dir.path(), "ARVOLINE.EXE");
    dir.write("arvoline.exe");
    followAdded(listing, "arvoline.exe");
    EXPECT_EQ(listing.lookedFor(), std::optional<std::string>("arvoline.exe"));
    fs::remove(dir / "arvoline.exe");
    followRemoved(listing, "arvoline.exe");
    EXPECT_EQ(listing.lookedFor(), std::nullopt);
}

TEST(GameListingScan, ALargeFolderFinishesOnAnotherThreadAsInOneGo)
{
    // The limit for a small folder lies somewhere between the 6 files of the second case and the
    // 3,010 of the third.
    const struct {
        int games;
        bool small;
    } cases[] = {{0, true}, {5, true}, {3000, false}};
    for (const auto& c : cases) {
        test::TempDir dir;
        for (int i = 0; i < c.games; ++i) {
            dir.write("Game " + std::to_string(i) + (i % 2 ? ".gcs" : ".GCS"));
            // Only the first digit of i is used, so 3000 games give just ten pictures, GAME
            // 000.bmp to GAME 900.bmp. The picture asked for below exists only in the large case;
            // in the others both listings must find nothing.
            if (i % 10 == 0)
                dir.write("GAME " + std::to_string(i).substr(0, 1) + "00.bmp");
        }
        GameListing::Scan scan(dir.path(), "ARVOLINE.EXE");
        EXPECT_EQ(scan.small(), c.small) << c.games;
        GameListing finished;
        // The scan begins on this thread and finishes on the other, which uses both variables by
        // reference. Joining at once makes the result visible here before it is read; a thread
        // destroyed without a join would end the program.
        std::thread([&] { finished = scan.finish(); }).join();
        const GameListing inOneGo = GameListing::scan(dir.path());
        ASSERT_EQ(finished.gameCount(), static_cast<std::size_t>(c.games));
        EXPECT_EQ(test::listedGames(finished), test::listedGames(inOneGo));
        EXPECT_EQ(finished.find("GAME 100.BMP"), inOneGo.find("GAME 100.BMP"));
    }
    // A folder that isn't there counts as small and finishes with no games rather than an error.
    GameListing::Scan missing("/nowhere/at/all");
    EXPECT_TRUE(missing.small());
    EXPECT_EQ(missing.finish().gameCount(), 0u);
}

}  // namespace
}  // namespace vdz
