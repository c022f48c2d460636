// A game's record in the library file: one row for all of its parts, gone
// only when none holds anything; files of every older schema brought up with
// every value; a file checked whole unless it is as the store left it.
#include "catalog/collection/library_store.h"
#include "platform/os/file_stamp.h"
#include "platform/os/sqlite_database.h"

#include "file_bytes.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Problem = LibraryStore::Problem;
using Values = std::map<std::string, std::string>;
using End = PlaySession::End;

std::unique_ptr<SqliteDatabase> connection(const fs::path& file)
{
    int code = 0;
    std::string error;
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::open(file, SqliteDatabase::Mode::ReadWriteCreate, code, error);
    EXPECT_TRUE(db) << error;
    return db;
}

void runSql(const fs::path& file, const std::string& sql)
{
    const std::unique_ptr<SqliteDatabase> db = connection(file);
    ASSERT_TRUE(db);
    ASSERT_EQ(db->exec(sql), SqliteDatabase::kOk) << db->lastError();
}

std::string queried(const fs::path& file, const std::string& sql)
{
    const std::unique_ptr<SqliteDatabase> db = connection(file);
    return db ? db->queryText(sql).value_or("(none)") : "(none)";
}

bool hasRow(const fs::path& folder, const std::string& key)
{
    return queried(folder / LibraryStore::kFileName, "SELECT count(*) FROM games WHERE name = '" + key + "'") == "1";
}

// Own options outlive every change to the game's other parts, and so does the
// row that holds them; the row goes with the last part.
TEST(LibraryStoreRecord, AGameWithOwnOptionsButNoPlaysNeverLosesThem)
{
    const struct {
        const char* what;
        std::function<bool(LibraryStore&)> change;
    } cases[] = {
        {"nothing else", [](LibraryStore&) { return true; }},
        {"a favourite marked, then taken off",
         [](LibraryStore& store) {
             return store.setFavourite("OWN.GCS", true) && store.setFavourite("OWN.GCS", false);
         }},
        {"a play, then forgotten",
         [](LibraryStore& store) { return store.addPlay("OWN.GCS", 1'700'000'000, 60) && store.forget("OWN.GCS"); }},
        {"a short run, then its session deleted",
         [](LibraryStore& store) {
             if (!store.addSession({0, "OWN.GCS", 1'700'000'000, 1'700'000'002, 2, End::Failed}))
                 return false;
             const std::optional<std::vector<PlaySession>> kept = store.sessions("OWN.GCS");
             return kept && kept->size() == 1 && store.deleteSessions("OWN.GCS", {kept->front().id});
         }},
        {"a played favourite, then Forget All with favourites",
         [](LibraryStore& store) {
             return store.addPlay("OWN.GCS", 1'700'000'000, 600) && store.setFavourite("OWN.GCS", true)
                 && store.forgetAll(true);
         }},
        {"Forget All keeping favourites", [](LibraryStore& store) { return store.forgetAll(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        {
            LibraryStore store(dir.path());
            store.open();
            ASSERT_TRUE(store.setGameOptions("OWN.GCS", {{"rx", "640"}}));
            ASSERT_TRUE(c.change(store));
        }
        EXPECT_TRUE(hasRow(dir.path(), "OWN.GCS"));
        LibraryStore store(dir.path());
        const LibraryStore::Contents contents = store.open();
        EXPECT_EQ(contents.gameOptions.at("OWN.GCS"), (Values{{"rx", "640"}}));
        EXPECT_EQ(contents.records.count("OWN.GCS"), 0u);  // nothing of plays or favourite
        // The options were the last part: the row goes with them.
        ASSERT_TRUE(store.setGameOptions("OWN.GCS", {}));
        EXPECT_FALSE(hasRow(dir.path(), "OWN.GCS"));
    }
}

// Each part alone keeps the row; taken away, the row goes once none is left.
TEST(LibraryStoreRecord, TheRowGoesOnlyWithItsLastPart)
{
    test::TempDir dir;
    LibraryStore store(dir.path());
    store.open();
    ASSERT_TRUE(store.addSession({0, "RUN.GCS", 1'700'000'000, 1'700'000'003, 3, End::Failed}));  // no play
    ASSERT_TRUE(store.setFavourite("RUN.GCS", true));
    ASSERT_TRUE(store.setFavourite("RUN.GCS", false));
    EXPECT_TRUE(hasRow(dir.path(), "RUN.GCS"));  // its session is still there
    ASSERT_TRUE(store.forget("RUN.GCS"));
    EXPECT_FALSE(hasRow(dir.path(), "RUN.GCS"));

    ASSERT_TRUE(store.setFavourite("FAV.GCS", true));
    ASSERT_TRUE(store.forget("FAV.GCS"));
    EXPECT_TRUE(hasRow(dir.path(), "FAV.GCS"));
    ASSERT_TRUE(store.forgetAll(true));
    EXPECT_FALSE(hasRow(dir.path(), "FAV.GCS"));
}

// A file of each older version, written as that version made it, comes up to
// the present one with every value it held.
TEST(LibraryStoreRecord, AFileOfEachOlderVersionIsBroughtUpWithEveryValue)
{
    const std::string id = "PRAGMA application_id=" + std::to_string(LibraryStore::kApplicationId) + ";";
    const std::string games =
        "CREATE TABLE games (name TEXT PRIMARY KEY NOT NULL, favourite INTEGER NOT NULL DEFAULT 0,"
        " times_played INTEGER NOT NULL DEFAULT 0, last_played INTEGER NOT NULL DEFAULT 0,"
        " seconds_played INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
        "INSERT INTO games VALUES ('OLD.GCS', 1, 4, 1600000000, 3600), ('FAV.GCS', 1, 0, 0, 0),"
        " ('PLAYED.GCS', 0, 2, 1600000500, 120);";
    const std::string settings =
        "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('sort', 'last-played'), ('last-game', 'old.gcs');";
    const std::string options =
        "CREATE TABLE game_options (name TEXT NOT NULL, field TEXT NOT NULL, value TEXT NOT NULL,"
        " PRIMARY KEY (name, field)) WITHOUT ROWID;"
        "INSERT INTO game_options VALUES ('OLD.GCS', 'rx', '640'), ('OPTIONS.GCS', 'vsync', '1'),"
        " ('OPTIONS.GCS', 'int', '9');";
    const std::string sessions =
        "CREATE TABLE sessions (id INTEGER PRIMARY KEY, name TEXT NOT NULL, started INTEGER NOT NULL,"
        " ended INTEGER NOT NULL, seconds INTEGER NOT NULL, how TEXT NOT NULL);"
        " CREATE INDEX sessions_by_name ON sessions (name, started);"
        "INSERT INTO sessions VALUES (7, 'OLD.GCS', 1700000000, 1700000600, 600, 'stopped'),"
        " (8, 'SHORT.GCS', 1700001000, 1700001003, 3, 'failed');";
    const struct {
        int version;
        std::string sql;
    } cases[] = {
        {0, "CREATE TABLE made (n INTEGER); DROP TABLE made;"},  // a database of no tables
        {1, games},
        {2, games + settings},
        {3, games + settings + options},
        {4, games + settings + options + sessions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        test::TempDir dir;
        const fs::path file = dir / LibraryStore::kFileName;
        runSql(file, c.sql + (c.version > 0 ? id : "") + "PRAGMA user_version=" + std::to_string(c.version) + ";");
        {
            LibraryStore store(dir.path());
            const LibraryStore::Contents contents = store.open();
            ASSERT_EQ(store.problem(), Problem::None);
            EXPECT_TRUE(store.setSetting("opened", "yes"));  // every table of the present version is there
            EXPECT_TRUE(store.setGameOptions("NEW.GCS", {{"joy", "1"}}));
            EXPECT_TRUE(store.addSession({0, "NEW.GCS", 1'800'000'000, 1'800'000'060, 60, End::Ended}));
        }
        LibraryStore store(dir.path());
        const LibraryStore::Contents contents = store.open();
        ASSERT_EQ(store.problem(), Problem::None);
        EXPECT_EQ(queried(file, "PRAGMA user_version"), std::to_string(LibraryStore::kSchemaVersion));
        EXPECT_EQ(queried(file, "PRAGMA application_id"), std::to_string(LibraryStore::kApplicationId));
        EXPECT_EQ(contents.records.at("NEW.GCS"), (GameRecord{false, 1, 1'800'000'000, 60}));
        EXPECT_EQ(contents.settings.at("opened"), "yes");
        EXPECT_EQ(contents.gameOptions.at("NEW.GCS"), (Values{{"joy", "1"}}));
        if (c.version == 0) {
            EXPECT_EQ(contents.records.size(), 1u);
            continue;
        }
        EXPECT_EQ(contents.records.size(), 4u);
        EXPECT_EQ(contents.records.at("OLD.GCS"), (GameRecord{true, 4, 1'600'000'000, 3600}));
        EXPECT_EQ(contents.records.at("FAV.GCS"), (GameRecord{true}));
        EXPECT_EQ(contents.records.at("PLAYED.GCS"), (GameRecord{false, 2, 1'600'000'500, 120}));
        if (c.version >= 2) {
            EXPECT_EQ(contents.settings.at("sort"), "last-played");
            EXPECT_EQ(contents.settings.at("last-game"), "old.gcs");
        }
        if (c.version >= 3) {
            EXPECT_EQ(contents.gameOptions.at("OLD.GCS"), (Values{{"rx", "640"}}));
            EXPECT_EQ(contents.gameOptions.at("OPTIONS.GCS"), (Values{{"int", "9"}, {"vsync", "1"}}));
            EXPECT_TRUE(hasRow(dir.path(), "OPTIONS.GCS"));  // a game with only options has its row
        }
        if (c.version >= 4) {
            EXPECT_EQ(store.sessions("OLD.GCS").value(),
                      (std::vector<PlaySession>{{7, "OLD.GCS", 1'700'000'000, 1'700'000'600, 600, End::Stopped}}));
            EXPECT_EQ(store.sessions("SHORT.GCS").value().size(), 1u);
            EXPECT_TRUE(hasRow(dir.path(), "SHORT.GCS"));  // and one with only a short run
            EXPECT_EQ(contents.records.count("SHORT.GCS"), 0u);
        }
    }
}

// The check at open is left out only for a file just as this store left it:
// the same file, its size and times, no log. One put in its place since is
// checked whole, damage in a part not read at start included.
TEST(LibraryStoreRecord, AFileNotAsTheStoreLeftItIsCheckedWhole)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    {
        LibraryStore store(dir.path());
        store.open();
        for (int n = 0; n < 50; ++n)
            ASSERT_TRUE(store.addSession(
                {0, "RUN" + std::to_string(n) + ".GCS", 1'700'000'000 + n, 1'700'000'100 + n, 100, End::Ended}));
    }
    fs::path stampFile = file;
    stampFile += LibraryStore::kClosedSuffix;
    ASSERT_TRUE(fs::exists(stampFile));
    {
        LibraryStore store(dir.path());
        EXPECT_EQ(store.open().records.size(), 50u);
        EXPECT_EQ(store.problem(), Problem::None);
    }

    // The same bytes but for the sessions' index, in a new file renamed over it.
    const int page = std::stoi(queried(file, "PRAGMA page_size"));
    const int root = std::stoi(queried(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'sessions_by_name'"));
    test::Bytes bytes = test::readBytes(file);
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(root) * page);
    for (int at = 0; at < 200; ++at)
        bytes[static_cast<std::size_t>((root - 1) * page + at)] = static_cast<unsigned char>(at * 7 + 1);
    const fs::path replacement = dir / "replacement";
    test::writeBytes(replacement, bytes);
    fs::rename(replacement, file);

    LibraryStore store(dir.path());
    EXPECT_TRUE(store.open().records.empty());
    EXPECT_EQ(store.problem(), Problem::Damaged);
    EXPECT_EQ(test::readBytes(store.setAsideAs()), bytes);
}

// Damage the stamp cannot tell (the stamp made anew over it) shows when the
// rows are read, however far into a large file: the file goes aside whole.
TEST(LibraryStoreRecord, DamageFoundFarIntoManyRowsSetsTheFileAside)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    {
        LibraryStore store(dir.path());
        store.open();
        ASSERT_TRUE(store.setSetting("sort", "name"));
    }
    // In key order, so that the rows read last lie at the end of the file.
    runSql(file,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
           " INSERT INTO games (name, times_played, last_played, seconds_played)"
           " SELECT 'GAME' || i || '.GCS', 1, 1700000000 + i, 60 FROM n ORDER BY 1;");
    {
        LibraryStore store(dir.path());
        EXPECT_EQ(store.open().records.size(), 60'000u);
        EXPECT_EQ(store.problem(), Problem::None);
    }
    const auto page = static_cast<std::size_t>(std::stoi(queried(file, "PRAGMA page_size")));
    test::Bytes bytes = test::readBytes(file);
    const std::size_t at = (bytes.size() / page) * 9 / 10 * page;
    for (std::size_t b = at; b < at + 600; ++b)
        bytes[b] = static_cast<unsigned char>(b * 7 + 1);
    test::writeBytes(file, bytes);
    fs::path stampFile = file;
    stampFile += LibraryStore::kClosedSuffix;
    ASSERT_TRUE(FileStamp::of(file)->save(stampFile));

    LibraryStore store(dir.path());
    EXPECT_TRUE(store.open().records.empty());
    EXPECT_EQ(store.problem(), Problem::Damaged);
    EXPECT_EQ(test::readBytes(store.setAsideAs()), bytes);
    EXPECT_TRUE(store.setFavourite("NEW.GCS", true));  // a fresh file in its place
}

}  // namespace
}  // namespace vdz
