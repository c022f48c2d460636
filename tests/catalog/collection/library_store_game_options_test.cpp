// The games' own switch values in the library file: a schema step of their
// own, replaced a game at a time, kept apart from the plays.
#include "catalog/collection/library_store.h"
#include "platform/os/sqlite_database.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

// A version 2 file is built by hand, with games and settings but no table for options, so opening
// it has to bring it forward. The old row and the old setting must come through unchanged, and one
// option is then written to prove that the new table takes rows.
TEST(LibraryStoreGameOptions, ASecondVersionFileGetsTheTableAndKeepsItsRecords)
{
    test::TempDir dir;
    {
        int code = 0;
        std::string error;
        const std::unique_ptr<SqliteDatabase> db =
            SqliteDatabase::open(dir / LibraryStore::kFileName, SqliteDatabase::Mode::ReadWriteCreate, code, error);
        ASSERT_TRUE(db) << error;
        // The application id and user_version are part of the script because a file without them
        // would not pass for an older library of this program.
        ASSERT_EQ(db->exec("CREATE TABLE games (name TEXT PRIMARY KEY NOT NULL, favourite INTEGER NOT NULL DEFAULT 0,"
                           " times_played INTEGER NOT NULL DEFAULT 0, last_played INTEGER NOT NULL DEFAULT 0,"
                           " seconds_played INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
                           "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
                           "INSERT INTO games VALUES ('OLD.GCS', 1, 4, 1600000000, 3600);"
                           "INSERT INTO settings VALUES ('sort', 'most-played');"
                           "PRAGMA application_id="
                           + std::to_string(LibraryStore::kApplicationId) + "; PRAGMA user_version=2;"),
                  SqliteDatabase::kOk)
            << db->lastError();
    }
    LibraryStore store(dir.path());
    const LibraryStore::Contents contents = store.open();
    EXPECT_EQ(store.problem(), LibraryStore::Problem::None);
    EXPECT_EQ(contents.records.at("OLD.GCS"), (GameRecord{true, 4, 1'600'000'000, 3600}));
    EXPECT_EQ(contents.settings.at("sort"), "most-played");
    EXPECT_TRUE(contents.gameOptions.empty());
    // Read back through a second store on the same folder, so the value has to come from the file
    // and not from what the first store holds in memory.
    ASSERT_TRUE(store.setGameOptions("OLD.GCS", {{"rx", "640"}}));
    EXPECT_EQ(LibraryStore(dir.path()).open().gameOptions.at("OLD.GCS"), (Values{{"rx", "640"}}));
}

// Options are written for two games, one of which also has a play. Replacing one game's set and
// then forgetting all plays must leave the right options of both.
TEST(LibraryStoreGameOptions, AreReplacedAGameAtATimeAndOutliveItsPlayHistory)
{
    test::TempDir dir;
    LibraryStore store(dir.path());
    store.open();
    const std::string key = LibraryStore::key("Rocket.gcs");
    ASSERT_TRUE(store.addPlay(key, 1'700'000'000, 60));
    ASSERT_TRUE(store.setGameOptions(key, {{"rx", "640"}, {"vsync", "1"}}));
    // This game has options and no play, so after the forgetting below nothing but its options can
    // account for it.
    ASSERT_TRUE(store.setGameOptions("OTHER.GCS", {{"int", "9"}}));
    // One taken away: the game's others stay, another game's too.
    ASSERT_TRUE(store.setGameOptions(key, {{"vsync", "1"}}));
    ASSERT_TRUE(store.forget(key));
    ASSERT_TRUE(store.forgetAll(true));

    LibraryStore again(dir.path());
    const LibraryStore::Contents contents = again.open();
    EXPECT_TRUE(contents.records.empty());
    // Keyed like the favourites: every spelling of the name finds them.
    EXPECT_EQ(contents.gameOptions.at(LibraryStore::key("ROCKET.GCS")), (Values{{"vsync", "1"}}));
    EXPECT_EQ(contents.gameOptions.at("OTHER.GCS"), (Values{{"int", "9"}}));

    // An empty set takes the game out of the map altogether, rather than leaving it there with no
    // values.
    ASSERT_TRUE(again.setGameOptions("OTHER.GCS", {}));
    EXPECT_FALSE(LibraryStore(dir.path()).open().gameOptions.contains("OTHER.GCS"));
}

}  // namespace
}  // namespace vdz
