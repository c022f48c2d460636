// The catalog's records through the real SQLite layer on real files: bad
// files set aside whole, kills while writing, two catalogs at once, a file
// that cannot be written; a file another connection holds, one that cannot be
// read, a log that is a folder and another user's file, each left as it is.
#include "catalog/collection/library_store.h"
#include "platform/os/sqlite_database.h"

#include "file_bytes.h"
#include "ordinary_user.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Problem = LibraryStore::Problem;
using test::Bytes;
using test::readBytes;
using test::writeBytes;

// A store of ours with a few records, closed and whole on disk.
void makeStore(const fs::path& folder, int games)
{
    // The store is a local, so it is closed on return and callers can read, damage or replace the
    // file at once.
    LibraryStore store(folder);
    store.open();
    for (int n = 0; n < games; ++n) {
        // Game n starts at 1'700'000'000 + n and lasts 60 + n seconds, so GAME1 has the start
        // 1'700'000'001 and 61 seconds. Tests compare against these values.
        ASSERT_TRUE(store.addPlay("GAME" + std::to_string(n) + ".GCS", 1'700'000'000 + n, 60 + n));
    }
    // With games = 1 the loop makes GAME0 alone, and GAME1 then exists as a favourite without
    // plays.
    ASSERT_TRUE(store.setFavourite("GAME1.GCS", true));
    ASSERT_TRUE(store.setSetting("last-game", "game1.gcs"));
}

// Makes the file if there is none, which is how the tests build files of older schemas and of
// other programs. The connection closes on return, so a store opened next does not meet its locks.
void runSql(const fs::path& file, const std::string& sql)
{
    int code = 0;
    std::string error;
    const std::unique_ptr<SqliteDatabase> db =
        SqliteDatabase::open(file, SqliteDatabase::Mode::ReadWriteCreate, code, error);
    ASSERT_TRUE(db) << error;
    ASSERT_EQ(db->exec(sql), SqliteDatabase::kOk) << db->lastError();
}

// No file beside the library has been set aside.
std::vector<std::string> setAside(const fs::path& folder)
{
    // The match may lie anywhere in the name, so whatever follows the .bad is found as well. An
    // empty result is what the tests for held and unreadable files ask for.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".bad") != std::string::npos)
            names.push_back(entry.path().filename().string());
    }
    return names;
}

// A connection of another program's, holding the file as `sql` leaves it.
std::unique_ptr<SqliteDatabase> holder(const fs::path& file, const std::string& sql)
{
    int code = 0;
    std::string error;
    // Opened without Create, so the file has to exist already. The checks here are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<SqliteDatabase> db = SqliteDatabase::open(file, SqliteDatabase::Mode::ReadWrite, code, error);
    EXPECT_TRUE(db) << error;
    if (db) {
        EXPECT_EQ(db->exec(sql), SqliteDatabase::kOk) << db->lastError();
    }
    // The locks last as long as this connection does: the caller keeps the pointer while the file
    // is to be held and resets it to let go.
    return db;
}

// Runs `body` in a child process; its exit status.
int inChild(const std::function<int()>& body)
{
    // The child leaves by _exit, so it runs neither the test framework's teardown nor the parent's
    // exit handlers, and does not print buffered output a second time.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 128 plus its number, 137 for SIGKILL, so a crash cannot be
    // taken for the 0 of success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Linux lists each file mapped into the process here, so a library loaded at run time shows up by
// its path.
bool sqliteMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libsqlite3") != std::string::npos)
            return true;
    }
    return false;
}

// The program does not link SQLite: a start with no library file never maps it.
TEST(LibraryStore, SqliteIsLoadedOnlyOnceThereIsAFile)
{
    // A library mapped by an earlier test may still be there, and the check after open() would
    // then say nothing about this store.
    if (sqliteMapped())
        GTEST_SKIP() << "loaded by an earlier test in this process (ctest runs each test on its own)";
    test::TempDir dir;
    LibraryStore store(dir.path());
    EXPECT_TRUE(store.open().records.empty());
    EXPECT_EQ(store.problem(), Problem::None);
    // Has to stand between open() and the first write, since that write is what loads the library.
    EXPECT_FALSE(sqliteMapped());
    EXPECT_TRUE(store.setSetting("sort", "name"));  // the first write makes the file
    EXPECT_TRUE(sqliteMapped());
    EXPECT_EQ(LibraryStore(dir.path()).open().settings.at("sort"), "name");
}

// Follows one library from no file at all through plays, a favourite, a setting and both ways of
// forgetting. Each stage is read by a newly opened store, so what is compared was really on disk.
TEST(LibraryStore, IsMadeAtTheFirstWriteAndKeepsEverythingAcrossOpens)
{
    test::TempDir dir;
    LibraryStore store(dir.path());
    EXPECT_TRUE(store.open().records.empty());
    EXPECT_EQ(store.problem(), Problem::None);
    EXPECT_FALSE(fs::exists(store.file()));

    // A second store makes the file while the first, opened when there was none, is still alive.
    // The first then has to add to that file and not begin one of its own.
    makeStore(dir.path(), 3);
    ASSERT_TRUE(store.addPlay(LibraryStore::key("Game0.gcs"), 1'800'000'000, 30));  // another spelling, the same game
    ASSERT_TRUE(store.forget("GAME2.GCS"));
    LibraryStore again(dir.path());
    const LibraryStore::Contents contents = again.open();
    EXPECT_EQ(again.problem(), Problem::None);
    ASSERT_EQ(contents.records.size(), 2u);  // the forgotten game had no favourite: gone
    // The play of 60 seconds from makeStore and the one of 30 just added make 2 plays and 90
    // seconds, with the later start as last played.
    EXPECT_EQ(contents.records.at("GAME0.GCS"), (GameRecord{false, 2, 1'800'000'000, 90}));
    EXPECT_EQ(contents.records.at("GAME1.GCS"), (GameRecord{true, 1, 1'700'000'001, 61}));
    EXPECT_EQ(contents.settings.at("last-game"), "game1.gcs");

    // With false the favourites are kept: GAME1 stays with its mark but its plays are zeroed,
    // while GAME0, which has no mark, goes entirely.
    ASSERT_TRUE(again.forgetAll(false));
    LibraryStore third(dir.path());
    const LibraryStore::Contents left = third.open();
    ASSERT_EQ(left.records.size(), 1u);
    EXPECT_EQ(left.records.at("GAME1.GCS"), (GameRecord{true}));
}

// A version 1 file has the games table and no settings table. Its row must survive the upgrade,
// and a setting must then be writable.
TEST(LibraryStore, AnOlderSchemaIsMigratedForwardWithItsRecords)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    runSql(file,
           "CREATE TABLE games (name TEXT PRIMARY KEY NOT NULL, favourite INTEGER NOT NULL DEFAULT 0,"
           " times_played INTEGER NOT NULL DEFAULT 0, last_played INTEGER NOT NULL DEFAULT 0,"
           " seconds_played INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
           "INSERT INTO games VALUES ('OLD.GCS', 1, 4, 1600000000, 3600);"
           "PRAGMA application_id="
               + std::to_string(LibraryStore::kApplicationId) + "; PRAGMA user_version=1;");
    LibraryStore store(dir.path());
    const LibraryStore::Contents contents = store.open();
    EXPECT_EQ(store.problem(), Problem::None);
    EXPECT_EQ(contents.records.at("OLD.GCS"), (GameRecord{true, 4, 1'600'000'000, 3600}));
    EXPECT_TRUE(store.setSetting("sort", "most-played"));  // the second version's table is there
    EXPECT_EQ(LibraryStore(dir.path()).open().settings.at("sort"), "most-played");
}

// Totals from before sessions were kept stay; each run is a session, the
// plays among them add to the totals and, deleted, are taken out again.
TEST(LibraryStore, SessionsAddToTheTotalsAnUpgradeKeptAndDeletedOnesLeaveThem)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    runSql(file,
           "CREATE TABLE games (name TEXT PRIMARY KEY NOT NULL, favourite INTEGER NOT NULL DEFAULT 0,"
           " times_played INTEGER NOT NULL DEFAULT 0, last_played INTEGER NOT NULL DEFAULT 0,"
           " seconds_played INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
           "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
           "INSERT INTO games VALUES ('OLD.GCS', 0, 4, 1600000000, 3600);"
           "PRAGMA application_id="
               + std::to_string(LibraryStore::kApplicationId) + "; PRAGMA user_version=2;");
    LibraryStore store(dir.path());
    // The totals start at 4 plays and 3600 seconds with no session behind them, and every sum
    // below builds on these.
    EXPECT_EQ(store.open().records.at("OLD.GCS"), (GameRecord{false, 4, 1'600'000'000, 3600}));
    using End = PlaySession::End;
    // The id is 0 in each run, and the ids used for deleting further down are read back from the
    // store.
    const PlaySession runs[] = {
        {0, "OLD.GCS", 1'700'000'000, 1'700'000'600, 600, End::Ended},
        {0, "OLD.GCS", 1'700'001'000, 1'700'001'003, 3, End::Failed},  // too short for a play
        {0, "OLD.GCS", 1'700'002'000, 1'700'002'120, 120, End::Stopped},
        {0, "NEW.GCS", 1'700'003'000, 1'700'003'060, 60, End::Closed},
    };
    for (const PlaySession& run : runs)
        ASSERT_TRUE(store.addSession(run));
    // The runs of 600 and 120 seconds count and the one of 3 does not: 4 + 2 = 6 plays, 3600 + 720
    // = 4320 seconds, and the last played is the start of the 120-second run.
    EXPECT_EQ(store.record("OLD.GCS"), (GameRecord{false, 6, 1'700'002'000, 4320}));
    EXPECT_EQ(store.record("NEW.GCS"), (GameRecord{false, 1, 1'700'003'000, 60}));

    std::vector<PlaySession> kept = store.sessions("OLD.GCS").value();
    // All three runs are listed, the short one too, although it added nothing to the totals.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].started, 1'700'002'000);  // the latest first
    EXPECT_EQ(kept[0].end, End::Stopped);
    EXPECT_EQ(kept[1].seconds, 3);
    EXPECT_EQ(kept[1].end, End::Failed);
    EXPECT_EQ(kept[2].ended, 1'700'000'600);

    // The latest play and the short run go: the last played is the latest play left.
    ASSERT_TRUE(store.deleteSessions("OLD.GCS", {kept[0].id, kept[1].id}));
    // Only the 120-second play is taken out, giving 6 - 1 = 5 and 4320 - 120 = 4200. The short run
    // was not counted when added, so deleting it subtracts nothing.
    EXPECT_EQ(store.record("OLD.GCS"), (GameRecord{false, 5, 1'700'000'000, 4200}));
    // Another game's session is not deleted through this one.
    ASSERT_TRUE(store.deleteSessions("OLD.GCS", {store.sessions("NEW.GCS").value().at(0).id}));
    // The call above succeeds even though the id belongs to another game; it simply removes
    // nothing.
    EXPECT_EQ(store.sessions("NEW.GCS").value().size(), 1u);
    // The last session goes: the plays from before the sessions stay, with their date.
    ASSERT_TRUE(store.deleteSessions("OLD.GCS", {kept[2].id}));
    // Taking out the 600-second run leaves 5 - 1 = 4 plays and 4200 - 600 = 3600 seconds, the
    // totals the file began with. The last played keeps the value it had before this deletion.
    EXPECT_EQ(store.record("OLD.GCS"), (GameRecord{false, 4, 1'700'000'000, 3600}));

    ASSERT_TRUE(store.forget("NEW.GCS"));
    EXPECT_TRUE(store.sessions("NEW.GCS").value().empty());
    // Puts a session back, so that forgetAll has one to remove and the empty list below means
    // something.
    ASSERT_TRUE(store.addSession(runs[0]));
    ASSERT_TRUE(store.forgetAll(false));
    EXPECT_TRUE(store.sessions("OLD.GCS").value().empty());
    // Neither game is a favourite, so both records go, and with them the totals that came from
    // before the sessions.
    EXPECT_EQ(LibraryStore(dir.path()).open().records.size(), 0u);
}

// Each case leaves a different bad file in the library's place. Whatever the fault, the file must
// be found under another name in the same folder, byte for byte, and the store must go on with a
// new one.
TEST(LibraryStore, EveryBadFileIsSetAsideWholeAndAFreshOneBegins)
{
    struct Case {
        const char* what;
        // Gets the folder as well as the file, because some cases first make a good store there
        // and then spoil it.
        std::function<void(const fs::path& folder, const fs::path& file)> make;
        Problem expected;
    };
    const Case cases[] = {
        {"empty", [](const fs::path&, const fs::path& file) { writeBytes(file, {}); }, Problem::NotADatabase},
        {"text",
         [](const fs::path&, const fs::path& file) {
             const std::string text = "favourites: GAME1.GCS, GAME2.GCS\nplayed: 12 times\n";
             writeBytes(file, Bytes(text.begin(), text.end()));
         },
         Problem::NotADatabase},
        {"cut short",
         [](const fs::path& folder, const fs::path& file) {
             // Enough games to fill several pages, so that half of the file still begins with a
             // valid header.
             makeStore(folder, 400);
             Bytes bytes = readBytes(file);
             // Half the file plus 100 bytes is no multiple of the page size, so the cut falls
             // inside a page.
             bytes.resize(bytes.size() / 2 + 100);
             writeBytes(file, bytes);
         },
         Problem::Damaged},
        {"another program's database",
         [](const fs::path&, const fs::path& file) { runSql(file, "CREATE TABLE people (name TEXT, age INTEGER);"); },
         Problem::OtherSchema},
        {"a newer catalog's",
         [](const fs::path& folder, const fs::path& file) {
             makeStore(folder, 2);
             // One above the present schema version is enough to count as newer. Everything else
             // in the file stays valid.
             runSql(file, "PRAGMA user_version=" + std::to_string(LibraryStore::kSchemaVersion + 1));
         },
         Problem::Newer},
        {"a damaged page",
         [](const fs::path& folder, const fs::path& file) {
             makeStore(folder, 400);
             Bytes bytes = readBytes(file);
             // The fourth page holds games (the second, the third are the tables' roots).
             ASSERT_GT(bytes.size(), 4 * 4096u);
             // Page four starts at 3 * 4096 = 12288. The bytes written run 0, 7, 14 and so on, so
             // the page's first byte, which gives its type in SQLite's format, becomes 0, a value
             // that no table or index page has.
             for (std::size_t at = 3 * 4096; at < 3 * 4096 + 600; ++at)
                 bytes[at] = static_cast<unsigned char>(at * 7);
             writeBytes(file, bytes);
         },
         Problem::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = dir / LibraryStore::kFileName;
        c.make(dir.path(), file);
        // Read before the store opens, because opening moves the file away.
        const Bytes bad = readBytes(file);

        LibraryStore store(dir.path());
        EXPECT_TRUE(store.open().records.empty());
        EXPECT_EQ(store.problem(), c.expected);
        // An ASSERT, since the lines below read the file under this name.
        ASSERT_FALSE(store.setAsideAs().empty());
        EXPECT_EQ(store.setAsideAs().parent_path(), dir.path());
        EXPECT_NE(store.setAsideAs().filename().string().find("library.sqlite."), std::string::npos);
        EXPECT_EQ(readBytes(store.setAsideAs()), bad);

        // The fresh file is ours and takes writes.
        EXPECT_TRUE(store.setFavourite("NEW.GCS", true));
        // A second store shows that the new file is a valid library on disk and is not set aside
        // in its turn.
        LibraryStore again(dir.path());
        EXPECT_EQ(again.open().records.at("NEW.GCS"), (GameRecord{true}));
        EXPECT_EQ(again.problem(), Problem::None);
    }
}

// A folder is no bad library to be moved out of the way: the store reports it as unusable, gives
// no name set aside and refuses writes.
TEST(LibraryStore, AFolderInThePlaceOfTheFileIsLeftAloneAndNothingIsWritten)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    // The inner folder shows afterwards that the contents were left alone as well.
    fs::create_directories(file / "inside");
    LibraryStore store(dir.path());
    EXPECT_TRUE(store.open().records.empty());
    EXPECT_EQ(store.problem(), Problem::Unusable);
    EXPECT_FALSE(store.setFavourite("A.GCS", true));
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_TRUE(store.setAsideAs().empty());
}

// Two bad files come one after the other in the same place. The second must not overwrite the
// first, so both are read back under their own names.
TEST(LibraryStore, ASecondBadFileOnTheSameDayTakesAnotherName)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    writeBytes(file, Bytes{'o', 'n', 'e'});
    LibraryStore first(dir.path());
    // Opening moves the first file away, which frees the place for the second one written next.
    first.open();
    writeBytes(file, Bytes{'t', 'w', 'o'});
    LibraryStore second(dir.path());
    second.open();
    ASSERT_NE(first.setAsideAs(), second.setAsideAs());
    EXPECT_EQ(readBytes(first.setAsideAs()), (Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(readBytes(second.setAsideAs()), (Bytes{'t', 'w', 'o'}));
}

// A child adds plays as fast as it can and reports each through a pipe until it is killed at a
// random moment. Every play it reported must be in the file when a new store opens it.
TEST(LibraryStore, NothingCommittedIsLostToAKillWhileWriting)
{
    test::TempDir dir;
    // A fixed seed gives the same counts and delays on each run, though where exactly the kill
    // lands still depends on the system's timing.
    std::mt19937 random(25);
    std::size_t committed = 0;
    // All rounds share one folder, so each writer also begins on a file that the one before left
    // without closing.
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            LibraryStore store(dir.path());
            store.open();
            for (int n = 0;; ++n) {
                // Round and number together make each name unique, R3-17.GCS for instance, so
                // every play makes a record of its own and records can be counted against reports.
                const std::string game = "R" + std::to_string(round) + "-" + std::to_string(n) + ".GCS";
                if (!store.addPlay(game, 1'700'000'000, 10))
                    ::_exit(3);
                // Told only once the commit has returned.
                const std::string line = game + "\n";
                // Written straight to the pipe without a buffer. A write this short goes in whole,
                // so a kill cannot leave half a name for the parent to read.
                if (::write(pipeFds[1], line.data(), line.size()) < 0)
                    ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // The parent has closed its copy of the write end by now. Otherwise the pipe would stay
        // open after the child's death and the last reading loop would wait forever.
        FILE* told = ::fdopen(pipeFds[0], "r");
        ASSERT_NE(told, nullptr);
        std::vector<std::string> games;
        char line[64];
        // Waiting for 1 to 30 reports makes sure that something is committed, and moves the kill
        // to a different depth each round.
        const std::size_t before = std::uniform_int_distribution<std::size_t>(1, 30)(random);
        while (games.size() < before && std::fgets(line, sizeof line, told))
            games.emplace_back(line, std::strlen(line) - 1);
        ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child's loop has no normal end, so an exit status of 3 or 4 would mean a failed
        // write and not the kill being tested.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        // Names still in the pipe were reported before the kill and must be checked like the rest.
        while (std::fgets(line, sizeof line, told))
            games.emplace_back(line, std::strlen(line) - 1);
        // Closes the read end too, since the stream took over the descriptor.
        std::fclose(told);

        LibraryStore store(dir.path());
        const LibraryStore::Contents contents = store.open();
        // A file left by a killed writer is not a damaged one: it must open without a problem.
        ASSERT_EQ(store.problem(), Problem::None) << "round " << round;
        for (const std::string& game : games)
            ASSERT_EQ(contents.records.count(game), 1u) << game << " was committed, then lost";
        committed += games.size();
        // At least, not exactly: a play can be committed and the child killed before it has
        // reported it.
        ASSERT_GE(contents.records.size(), committed);
    }
}

// Two processes write to the same record at once and each also turns a favourite of its own on and
// off. A lost update would show as a total that is too low.
TEST(LibraryStore, TwoCatalogsWritingAtOnceBothKeepTheirWrites)
{
    test::TempDir dir;
    makeStore(dir.path(), 1);
    constexpr int kPlays = 150;
    // Gives back the body for one process. The folder is held by reference, which still works in a
    // forked child because it has its own copy of the parent's memory.
    const auto writer = [&dir](const char* own) {
        return [&dir, own] {
            LibraryStore store(dir.path());
            store.open();
            for (int n = 0; n < kPlays; ++n) {
                // A single refused write ends the child with 1, so having to wait for the other
                // process must not make a write fail.
                if (!store.addPlay("SHARED.GCS", 1'700'000'000 + n, 10) || !store.setFavourite(own, n % 2 == 0))
                    return 1;
            }
            return 0;
        };
    };
    // Forked directly and not through inChild, which waits for its child to end: the two would
    // then run one after the other.
    const pid_t first = ::fork();
    if (first == 0)
        ::_exit(writer("FIRST.GCS")());
    const int second = inChild(writer("SECOND.GCS"));
    int status = 0;
    ::waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(second, 0);

    LibraryStore store(dir.path());
    const LibraryStore::Contents contents = store.open();
    // Twice 150 plays of 10 seconds make 300 plays and 3000 seconds. The latest start comes from n
    // = 149.
    EXPECT_EQ(contents.records.at("SHARED.GCS"),
              (GameRecord{false, 2 * kPlays, 1'700'000'000 + kPlays - 1, 20 * kPlays}));
    EXPECT_EQ(contents.records.count("FIRST.GCS"), 0u);  // last set off, nothing else: no record
    // The record that was there before the two writers began keeps its one play.
    EXPECT_EQ(contents.records.at("GAME0.GCS").timesPlayed, 1);
}

// The records stay usable for reading while each write is refused, and the file must be the same
// afterwards, byte for byte.
TEST(LibraryStore, AFileThatCannotBeWrittenIsReadAndLeftAlone)
{
    test::TempDir dir;
    makeStore(dir.path(), 3);
    const fs::path file = dir / LibraryStore::kFileName;
    const Bytes before = readBytes(file);
    // A file of the user's own in a folder of theirs, but one they may only read.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // Root is not held back by file permissions, so the refusal can be seen only as an ordinary
    // user.
    test::asOrdinaryUser(
        [&] {
            LibraryStore store(dir.path());
            const LibraryStore::Contents contents = store.open();
            EXPECT_EQ(store.problem(), Problem::ReadOnly);
            ASSERT_EQ(contents.records.size(), 3u);
            EXPECT_TRUE(contents.records.at("GAME1.GCS").favourite);
            EXPECT_FALSE(store.setFavourite("GAME2.GCS", true));
            EXPECT_FALSE(store.addPlay("GAME2.GCS", 1, 100));
        },
        {dir.path()});
    EXPECT_EQ(readBytes(file), before);
    // An empty log may be left by reading; one with anything in it would mean that something was
    // written.
    EXPECT_FALSE(fs::exists(dir / "library.sqlite-wal") && fs::file_size(dir / "library.sqlite-wal") > 0);
}

// The last played is the latest start, whatever order the plays are added in. The test does this
// once with bare plays and once with sessions.
TEST(LibraryStore, PlaysEndingOutOfStartOrderKeepTheLatestStartAsLastPlayed)
{
    test::TempDir dir;
    LibraryStore store(dir.path());
    store.open();
    // Two runs at once: the later start ends first.
    ASSERT_TRUE(store.addPlay("G.GCS", 1'700'000'500, 60));
    ASSERT_TRUE(store.addPlay("G.GCS", 1'700'000'000, 900));
    // Both plays count, 60 + 900 = 960 seconds, and the start of the second does not replace the
    // later one already there.
    EXPECT_EQ(LibraryStore(dir.path()).open().records.at("G.GCS"), (GameRecord{false, 2, 1'700'000'500, 960}));
    // The same through the sessions a run is kept as.
    using End = PlaySession::End;
    ASSERT_TRUE(store.addSession({0, "S.GCS", 1'700'000'500, 1'700'000'560, 60, End::Ended}));
    // This run ends at 900, after the other's 560, but started earlier. Going by the end or by the
    // order of adding would give the wrong last played.
    ASSERT_TRUE(store.addSession({0, "S.GCS", 1'700'000'000, 1'700'000'900, 900, End::Ended}));
    EXPECT_EQ(LibraryStore(dir.path()).open().records.at("S.GCS"), (GameRecord{false, 2, 1'700'000'500, 960}));
}

TEST(LibraryStore, ABadFilesLogGoesAsideWithItAndKeepsWhatOnlyTheLogHeld)
{
    test::TempDir dir;
    const fs::path file = dir / LibraryStore::kFileName;
    makeStore(dir.path(), 3);
    // A writer that ends without closing: its last commits are only in the log.
    ASSERT_EQ(inChild([&] {
                  LibraryStore store(dir.path());
                  store.open();
                  for (int n = 0; n < 5; ++n) {
                      if (!store.addPlay("LATE" + std::to_string(n) + ".GCS", 1'800'000'000, 30))
                          return 1;
                  }
                  // Leaving here skips the store's destructor, which a return would run. Closing
                  // the last connection makes SQLite move the log into the file and delete it, and
                  // the test needs it left behind.
                  std::fflush(nullptr);
                  ::_exit(0);
              }),
              0);
    ASSERT_GT(fs::file_size(dir / "library.sqlite-wal"), 0u);
    // Then the file's head is lost: no database any more.
    Bytes bytes = readBytes(file);
    // SQLite recognises its files by these first 16 bytes. They are kept so that the file set
    // aside can be mended below.
    const Bytes head(bytes.begin(), bytes.begin() + 16);
    std::fill(bytes.begin(), bytes.begin() + 16, 'x');
    writeBytes(file, bytes);

    LibraryStore store(dir.path());
    store.open();
    ASSERT_EQ(store.problem(), Problem::NotADatabase);
    // The file and its log, put back together elsewhere, hold every commit.
    const fs::path whole = dir / "whole";
    fs::create_directory(whole);
    Bytes aside = readBytes(store.setAsideAs());
    // With its head back, the file set aside is again the database that the log belongs to.
    std::copy(head.begin(), head.end(), aside.begin());
    writeBytes(whole / LibraryStore::kFileName, aside);
    fs::path log = store.setAsideAs();
    // The log has to carry the new name of its file plus -wal, or SQLite would not find it beside
    // the file set aside.
    log += "-wal";
    fs::copy_file(log, whole / "library.sqlite-wal");
    const LibraryStore::Contents contents = LibraryStore(whole).open();
    // Three games from makeStore and the five late ones, which were in the log alone.
    EXPECT_EQ(contents.records.size(), 8u);
    EXPECT_EQ(contents.records.count("LATE4.GCS"), 1u);
}

// A held file is not a bad one. Depending on the journal, opening either reports it busy or reads
// it and has later writes refused, and once the holder lets go the same store must work fully.
TEST(LibraryStore, AFileAnotherConnectionHoldsIsWaitedForAndNeverSetAside)
{
    const struct {
        const char* what;
        const char* journal;  // the file's journal mode
        const char* hold;     // what the other connection does and keeps
        Problem atOpen;
    } cases[] = {
        {"an exclusive transaction, rollback journal", "DELETE", "BEGIN EXCLUSIVE", Problem::Busy},
        {"exclusive locking mode, write-ahead log", "WAL", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;",
         Problem::Busy},
        {"a write transaction, write-ahead log", "WAL", "BEGIN IMMEDIATE", Problem::None},
        {"an exclusive transaction, write-ahead log", "WAL", "BEGIN EXCLUSIVE", Problem::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = dir / LibraryStore::kFileName;
        makeStore(dir.path(), 3);
        // Set through a connection that has closed before the holder opens, because the mode
        // cannot be changed while another connection is using the file.
        runSql(file, std::string("PRAGMA journal_mode=") + c.journal);
        // In exclusive locking mode SQLite keeps its locks after COMMIT, so that case holds the
        // file with no transaction open.
        std::unique_ptr<SqliteDatabase> other = holder(file, c.hold);

        LibraryStore store(dir.path());
        // A short wait, so that the cases that cannot get the file end quickly.
        store.setBusyWait(std::chrono::milliseconds(50), nullptr);
        const LibraryStore::Contents held = store.open();
        EXPECT_EQ(store.problem(), c.atOpen);
        if (c.atOpen == Problem::None) {
            EXPECT_EQ(held.records.size(), 3u);  // readers never wait for a writer in the log
            EXPECT_FALSE(store.setFavourite("GAME2.GCS", true));
            ASSERT_TRUE(store.failure());
            // The failed write must be told apart from other failures as one that was merely kept
            // waiting.
            EXPECT_TRUE(store.failure()->busy);
        } else {
            EXPECT_TRUE(held.records.empty());
        }
        EXPECT_TRUE(setAside(dir.path()).empty());

        // Free again: everything is there and writes are kept.
        other.reset();
        // A store that was refused at open has to be opened again, while one that could read goes
        // on as it is.
        if (c.atOpen != Problem::None) {
            EXPECT_EQ(store.open().records.size(), 3u);
        }
        EXPECT_EQ(store.problem(), Problem::None);
        EXPECT_TRUE(store.setFavourite("GAME2.GCS", true));
        // The write that succeeded clears the failure left by the earlier one.
        EXPECT_FALSE(store.failure());
        EXPECT_TRUE(LibraryStore(dir.path()).open().records.at("GAME2.GCS").favourite);
        EXPECT_TRUE(setAside(dir.path()).empty());
    }
}

// Both faults keep the file from being opened but say nothing against its contents. It must stay
// in place, the system's own reason must be reported, and the same store must open it once the
// fault is mended.
TEST(LibraryStore, AFileThatCannotBeReadOrALogThatIsAFolderIsLeftAsItIsWithTheSystemsReason)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& dir)> fault;
        // Undoes the fault while the store is still alive, so the second open shows that the
        // earlier failure does not stick.
        std::function<void(const fs::path& dir)> mend;
        const char* reason;
    } cases[] = {
        {"no read permission",
         [](const fs::path& dir) { fs::permissions(dir / LibraryStore::kFileName, fs::perms::none); },
         [](const fs::path& dir) {
             fs::permissions(dir / LibraryStore::kFileName, fs::perms::owner_read | fs::perms::owner_write);
         },
         "Permission denied"},
        {"the log a folder", [](const fs::path& dir) { fs::create_directories(dir / "library.sqlite-wal" / "x"); },
         [](const fs::path& dir) { fs::remove_all(dir / "library.sqlite-wal"); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = dir / LibraryStore::kFileName;
        makeStore(dir.path(), 3);
        // Has to be read before the fault is made, which may take away the permission to read.
        const Bytes before = readBytes(file);
        c.fault(dir.path());
        test::asOrdinaryUser(
            [&] {
                LibraryStore store(dir.path());
                EXPECT_TRUE(store.open().records.empty());
                EXPECT_EQ(store.problem(), Problem::Unusable);
                // The text comes from the system's error message, so the user is told what to put
                // right and not just that opening failed.
                EXPECT_NE(store.detail().find(c.reason), std::string::npos) << store.detail();
                EXPECT_FALSE(store.setFavourite("GAME2.GCS", true));
                EXPECT_TRUE(setAside(dir.path()).empty());
                c.mend(dir.path());
                EXPECT_EQ(store.open().records.size(), 3u);
                EXPECT_EQ(store.problem(), Problem::None);
            },
            {dir.path()});
        EXPECT_EQ(readBytes(file), before);
    }
}

// The test runs as root, whom permissions would not stop from reading or writing. The refusal must
// therefore come from looking at who owns the file.
TEST(LibraryStore, AnotherUsersFileOrALinkToOneIsNeitherReadNorWrittenAndTheMessageSaysWhose)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give files away";
    // The usual number of the user nobody on Linux. The message is expected to give the name and
    // not the number.
    constexpr uid_t kNobody = 65534;
    const struct {
        const char* what;
        bool throughLink;
    } cases[] = {{"another user's file", false}, {"a link to another user's file, writable by all", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path theirs = dir / "theirs";
        fs::create_directories(theirs);
        makeStore(theirs, 3);
        const fs::path file = theirs / LibraryStore::kFileName;
        ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
        // The linked file may be written by everyone, so its permissions give no reason to refuse
        // it: the owner of the link's target has to be what counts.
        ASSERT_EQ(::chmod(file.c_str(), c.throughLink ? 0666 : 0600), 0);
        // For the link, the store's own folder belongs to the running user and only the file it
        // leads to is foreign. Otherwise the store is opened right in the other user's folder.
        const fs::path mine = c.throughLink ? dir / "mine" : theirs;
        if (c.throughLink) {
            fs::create_directories(mine);
            fs::create_symlink(file, mine / LibraryStore::kFileName);
        }
        const Bytes before = readBytes(file);

        LibraryStore store(mine);
        EXPECT_TRUE(store.open().records.empty());
        EXPECT_EQ(store.problem(), Problem::Unusable);
        EXPECT_NE(store.detail().find("belongs to another user (nobody)"), std::string::npos) << store.detail();
        EXPECT_FALSE(store.setFavourite("GAME2.GCS", true));
        EXPECT_FALSE(store.addPlay("GAME2.GCS", 1, 100));
        EXPECT_EQ(readBytes(file), before);
        EXPECT_TRUE(setAside(theirs).empty());
        // Not even a log may appear beside the other user's file.
        EXPECT_FALSE(fs::exists(theirs / "library.sqlite-wal"));
    }
}

}  // namespace
}  // namespace vdz
