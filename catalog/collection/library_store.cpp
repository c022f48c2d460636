#include "catalog/collection/library_store.h"

#include "catalog/collection/play_history.h"

#include "platform/os/ascii.h"
#include "platform/os/file_stamp.h"
#include "platform/os/sqlite_database.h"
#include "platform/os/user_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

namespace vdz {

namespace {

// Each step takes the schema one version on, in one transaction with the
// version it leads to; an older file is brought up step by step.
constexpr const char* kMigrations[] = {
    // 0 -> 1: the games.
    "CREATE TABLE games ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " favourite INTEGER NOT NULL DEFAULT 0,"
    " times_played INTEGER NOT NULL DEFAULT 0,"
    " last_played INTEGER NOT NULL DEFAULT 0,"
    " seconds_played INTEGER NOT NULL DEFAULT 0"
    ") WITHOUT ROWID;",
    // 1 -> 2: the catalog's own choices and the last game.
    "CREATE TABLE settings (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;",
    // 2 -> 3: the switch values a game holds of its own, apart from its plays
    // so that forgetting them keeps these.
    "CREATE TABLE game_options ("
    " name TEXT NOT NULL,"
    " field TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " PRIMARY KEY (name, field)"
    ") WITHOUT ROWID;",
    // 3 -> 4: each run. The totals stored so far stay in games; sessions add to them.
    "CREATE TABLE sessions ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " started INTEGER NOT NULL,"
    " ended INTEGER NOT NULL,"
    " seconds INTEGER NOT NULL,"
    " how TEXT NOT NULL"
    ");"
    " CREATE INDEX sessions_by_name ON sessions (name, started);",
    // 4 -> 5: a game's row is its record, whatever part holds something: games
    // with own options or only short runs get theirs.
    "INSERT OR IGNORE INTO games (name) SELECT name FROM game_options UNION SELECT name FROM sessions;",
};
static_assert(std::size(kMigrations) == LibraryStore::kSchemaVersion);

std::string today()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// SQLite takes a file too short for its header for an empty database, and
// would write over it: whatever does not begin as a database is none. Read
// through the descriptor the walk checked; nothing when it cannot be read.
std::optional<bool> beginsAsDatabase(const UserFile::Opened& checked, std::string& why)
{
    static constexpr std::string_view kMagic{"SQLite format 3", 16};  // with its terminating zero
    const std::optional<std::string> head = UserFile::head(checked, kMagic.size(), why);
    if (!head)
        return std::nullopt;
    return *head == kMagic;
}

bool isLock(int code)
{
    return code == SqliteDatabase::kBusy || code == SqliteDatabase::kLocked;
}

}  // namespace

LibraryStore::LibraryStore(std::filesystem::path folder) : file_(std::move(folder) / kFileName) {}

LibraryStore::~LibraryStore()
{
    close();
}

bool LibraryStore::logHolds() const
{
    std::filesystem::path log = real_;
    log += "-wal";
    const std::optional<FileStamp> stamp = FileStamp::of(log);
    return stamp && stamp->size > 0;
}

void LibraryStore::close()
{
    const bool opened = db_ != nullptr;
    db_.reset();
    // The last connection closed has put the log into the file: a file left
    // whole, as nobody but SQLite wrote it. Another catalog still open leaves
    // its log, and the file is checked next time.
    if (!opened || problem_ != Problem::None || real_.empty() || logHolds())
        return;
    std::filesystem::path stampFile = real_;
    stampFile += kClosedSuffix;
    // A file only read is as the stamp beside it already says.
    if (const std::optional<FileStamp> now = FileStamp::of(real_); now && now != left_)
        now->save(stampFile);
}

std::string LibraryStore::key(std::string_view gameName)
{
    return ascii::toUpper(gameName);
}

void LibraryStore::setBusyWait(std::chrono::milliseconds wait, const std::atomic<bool>* giveUp)
{
    busyWait_ = wait;
    giveUp_ = giveUp;
}

bool LibraryStore::connect(bool create, const std::filesystem::path& at)
{
    // The path walked as the options file's is; SQLite then opens the file the
    // walk found, by its own name in its own folder, and no link.
    const UserFile::Opened checked = UserFile::open(at, create);
    if (checked.fd < 0) {
        problem_ = Problem::Unusable;
        detail_ = checked.error;
        return false;
    }
    real_ = UserFile::pathOf(checked);
    if (real_.empty()) {
        // Never an empty name: SQLite would take it for a database of its own in memory.
        problem_ = Problem::Unusable;
        detail_ = "the folder of the file cannot be named";
        return false;
    }
    return connect(create, checked);
}

bool LibraryStore::connect(bool create, const UserFile::Opened& checked)
{
    int code = 0;
    db_ = SqliteDatabase::open(real_, create ? SqliteDatabase::Mode::ReadWriteCreate : SqliteDatabase::Mode::ReadWrite,
                               code, detail_);
    if (!db_ && !create)
        db_ = SqliteDatabase::open(real_, SqliteDatabase::Mode::ReadOnly, code, detail_);
    const std::optional<FileStamp> walked = FileStamp::of(checked.fd);
    const std::optional<FileStamp> named = FileStamp::of(real_);
    if (db_ && (!walked || !named || !walked->sameFile(*named))) {
        db_.reset();
        detail_ = "it keeps changing while it is opened";
    }
    if (!db_) {
        problem_ = Problem::Unusable;
        return false;
    }
    db_->setBusyTimeout(static_cast<int>(busyWait_.count()), giveUp_);
    // Nothing is written before the file is known to be ours.
    return !create || useLog();
}

bool LibraryStore::useLog()
{
    // The write-ahead log: a crash leaves the last commit whole, and readers
    // never wait for a writer.
    return db_->exec("PRAGMA journal_mode=WAL") == SqliteDatabase::kOk;
}

LibraryStore::Problem LibraryStore::problemOf(int code)
{
    // Only SQLite's word that the file is none or is broken proves it bad; a
    // lock, a permission or a journal that cannot be opened proves nothing.
    if (code == SqliteDatabase::kNotADatabase)
        return Problem::NotADatabase;
    if (code == SqliteDatabase::kCorrupt)
        return Problem::Damaged;
    if (isLock(code))
        return Problem::Busy;
    detail_ = reason();
    return Problem::Unusable;
}

std::string LibraryStore::reason() const
{
    // The system's reason where a call to it failed: I/O, open, full, permission.
    constexpr int kSystemCodes[] = {3, 8, 10, 14};
    constexpr int kFull = 13;  // SQLite keeps no error number for it
    const int code = db_->lastCode();
    if (code == kFull)
        return std::error_code(ENOSPC, std::generic_category()).message();
    if (std::find(std::begin(kSystemCodes), std::end(kSystemCodes), code) != std::end(kSystemCodes)) {
        if (const int number = db_->systemError(); number != 0)
            return std::error_code(number, std::generic_category()).message();
    }
    return db_->lastError();
}

LibraryStore::Problem LibraryStore::check()
{
    const std::optional<std::string> id = db_->queryText("PRAGMA application_id");
    if (!id)
        return problemOf(db_->lastCode());
    if (!asLeft_) {
        const std::optional<std::string> quick = db_->queryText("PRAGMA quick_check");
        if (!quick)
            return problemOf(db_->lastCode());
        if (*quick != "ok")
            return Problem::Damaged;
    }
    const std::optional<std::string> tables = db_->queryText("SELECT count(*) FROM sqlite_schema");
    if (!tables)
        return problemOf(db_->lastCode());
    // A file with no tables holds nothing: ours to take, whatever made it.
    if (std::stoll(*id) != kApplicationId && *tables != "0")
        return Problem::OtherSchema;
    const std::optional<std::string> version = db_->queryText("PRAGMA user_version");
    if (!version)
        return problemOf(db_->lastCode());
    if (std::stoll(*version) > kSchemaVersion)
        return Problem::Newer;
    return Problem::None;
}

bool LibraryStore::migrate()
{
    const std::optional<std::string> stored = db_->queryText("PRAGMA user_version");
    if (!stored)
        return false;
    for (int version = static_cast<int>(std::stoll(*stored)); version < kSchemaVersion; ++version) {
        const bool done = transaction([version](SqliteDatabase& db) {
            return db.exec(kMigrations[version]) == SqliteDatabase::kOk
                && db.exec("PRAGMA application_id=" + std::to_string(kApplicationId)
                           + "; PRAGMA user_version=" + std::to_string(version + 1) + ";")
                == SqliteDatabase::kOk;
        });
        if (!done)
            return false;
    }
    return true;
}

void LibraryStore::setAside(Problem why)
{
    db_.reset();
    // Never over an earlier one: the first free dated name.
    const std::string stem = real_.filename().string() + "." + today();
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "-" + to_string(n).
        std::string name = stem;
        if (n > 1)
            name.append("-").append(std::to_string(n));
        aside = real_.parent_path() / name.append(".bad");
        std::error_code error;
        if (!std::filesystem::exists(aside, error) && !error)
            break;
    }
    std::error_code error;
    std::filesystem::rename(real_, aside, error);
    if (error) {
        problem_ = Problem::Unusable;
        detail_ = error.message();
        return;
    }
    // The log and the shared index go with it: replayed on a fresh file they
    // would damage it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = real_;
        companion += suffix;
        std::filesystem::path companionAside = aside;
        companionAside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(companion, ignored))
            std::filesystem::rename(companion, companionAside, ignored);
    }
    problem_ = why;
    setAsideAs_ = aside;
    if (connect(true, real_) && !migrate()) {
        problem_ = Problem::Unusable;
        detail_ = failure_ ? failure_->why : reason();
    }
}

LibraryStore::Contents LibraryStore::open(const SettingsRead& settingsRead)
{
    Contents contents;
    problem_ = Problem::None;
    asLeft_ = false;
    left_.reset();
    detail_.clear();
    failure_.reset();
    db_.reset();
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        // Made at the first write.
        if (error) {
            problem_ = Problem::Unusable;
            detail_ = error.message();
        }
        return contents;
    }
    if (!std::filesystem::is_regular_file(file_, error)) {
        // A folder or a device in its place is no file of ours to move.
        problem_ = Problem::Unusable;
        detail_ = "it is not a file";
        return contents;
    }
    {
        const UserFile::Opened checked = UserFile::open(file_, false);
        if (checked.fd < 0) {
            // Another user's, a link out of the user's files, or unreadable: left as it is.
            problem_ = Problem::Unusable;
            detail_ = checked.error;
            return contents;
        }
        real_ = UserFile::pathOf(checked);
        if (real_.empty()) {
            problem_ = Problem::Unusable;
            detail_ = "the folder of the file cannot be named";
            return contents;
        }
        const std::optional<bool> ours = beginsAsDatabase(checked, detail_);
        if (!ours) {
            problem_ = Problem::Unusable;
            return contents;
        }
        if (!*ours) {
            setAside(Problem::NotADatabase);
            return contents;
        }
        std::filesystem::path stampFile = real_;
        stampFile += kClosedSuffix;
        left_ = FileStamp::load(stampFile);
        asLeft_ = left_ && FileStamp::of(checked.fd) == left_ && !logHolds();
        // SQLite opens the file this walk found.
        if (!connect(false, checked))
            return contents;
    }
    auto leave = [&](Problem why) {
        if (why == Problem::NotADatabase || why == Problem::Damaged || why == Problem::OtherSchema
            || why == Problem::Newer) {
            setAside(why);
        } else {
            problem_ = why;
            db_.reset();
        }
        return contents;
    };
    if (const Problem found = check(); found != Problem::None)
        return leave(found);
    if (db_->readOnly()) {
        problem_ = Problem::ReadOnly;
    } else if (!useLog() || !migrate()) {
        if (isLock(db_->lastCode()))
            return leave(Problem::Busy);
        // A folder we cannot write in: the file is read, nothing is written.
        problem_ = Problem::ReadOnly;
        detail_ = db_->lastError();
    }
    if (!read(contents, settingsRead)) {
        // Damage the quick check did not see shows when the rows are read.
        contents = {};
        return leave(problemOf(db_->lastCode()));
    }
    return contents;
}

bool LibraryStore::read(Contents& contents, const SettingsRead& settingsRead)
{
    // The settings first: the window can lay out what they choose while the records come.
    // A read-only file of the first version has no settings yet.
    if (const std::unique_ptr<SqliteDatabase::Statement> settings = db_->prepare("SELECT name, value FROM settings")) {
        while (settings->step())
            contents.settings[std::string(settings->text(0))] = std::string(settings->text(1));
        if (settings->code() != SqliteDatabase::kOk)
            return false;
    }
    if (settingsRead)
        settingsRead(contents.settings);
    const std::unique_ptr<SqliteDatabase::Statement> games =
        db_->prepare("SELECT name, favourite, times_played, last_played, seconds_played FROM games");
    if (!games)
        return db_->lastCode() == SqliteDatabase::kError;  // no such table: nothing kept yet
    // The name is the key: each row's own, so the rows go in without a look-up.
    // A row of a game with only options or sessions costs nothing here.
    while (games->step()) {
        const GameRecord record{games->integer(1) != 0,
                                static_cast<std::int32_t>(std::clamp<std::int64_t>(games->integer(2), 0, INT32_MAX)),
                                games->integer(3), games->integer(4)};
        if (!record.empty())
            contents.records.append(games->text(0), record);
    }
    if (games->code() != SqliteDatabase::kOk)
        return false;
    contents.records.finishAppending();
    // Nor has one of an older version the games' own options.
    if (const std::unique_ptr<SqliteDatabase::Statement> options =
            db_->prepare("SELECT name, field, value FROM game_options")) {
        while (options->step())
            contents.gameOptions[std::string(options->text(0))][std::string(options->text(1))] =
                std::string(options->text(2));
        return options->code() == SqliteDatabase::kOk;
    }
    return true;
}

bool LibraryStore::transaction(const std::function<bool(SqliteDatabase&)>& body)
{
    failure_.reset();
    if (problem_ == Problem::ReadOnly || problem_ == Problem::Unusable || problem_ == Problem::Busy)
        return false;
    auto failed = [this] {
        failure_ = Failure{isLock(db_->lastCode()), reason()};
        return false;
    };
    if (!db_) {
        const std::filesystem::path at = real_.empty() ? file_ : real_;
        if (!(connect(true, at) && migrate())) {
            if (!db_)
                return false;  // refused: the store's own problem, told as such
            if (!failure_)
                failed();
            // Made now and left empty: nothing of ours to keep, nothing to set aside next time.
            db_.reset();
            std::error_code error;
            if (std::filesystem::file_size(real_, error) == 0 && !error)
                std::filesystem::remove(real_, error);
            return false;
        }
    }
    // Immediate: the write lock is taken (or waited for) at the start, so a
    // second catalog never fails half-way through.
    if (db_->exec("BEGIN IMMEDIATE") != SqliteDatabase::kOk)
        return failed();
    if (!body(*db_) || db_->exec("COMMIT") != SqliteDatabase::kOk) {
        failed();
        db_->exec("ROLLBACK");
        return false;
    }
    return true;
}

namespace {

// Binds the key and up to two numbers; a statement with fewer parameters ignores the rest.
bool run(SqliteDatabase& db, std::string_view sql, std::string_view key, std::int64_t a = 0, std::int64_t b = 0)
{
    const std::unique_ptr<SqliteDatabase::Statement> statement = db.prepare(sql);
    if (!statement)
        return false;
    statement->bind(1, key);
    statement->bind(2, a);
    statement->bind(3, b);
    statement->step();
    return statement->code() == SqliteDatabase::kOk;
}

// A game's row goes only when none of its parts holds anything.
constexpr const char* kDropIfNothing =
    "DELETE FROM games WHERE name = ?1 AND favourite = 0 AND times_played = 0"
    " AND last_played = 0 AND seconds_played = 0"
    " AND NOT EXISTS (SELECT 1 FROM sessions WHERE name = ?1)"
    " AND NOT EXISTS (SELECT 1 FROM game_options WHERE name = ?1)";

constexpr const char* kMakeRow = "INSERT OR IGNORE INTO games (name) VALUES (?1)";

constexpr const char* kAddPlay =
    "INSERT INTO games (name, times_played, last_played, seconds_played) VALUES (?1, 1, ?2, ?3)"
    " ON CONFLICT (name) DO UPDATE SET times_played = times_played + 1,"
    " last_played = max(last_played, excluded.last_played),"
    " seconds_played = seconds_played + excluded.seconds_played";

}  // namespace

bool LibraryStore::addPlay(std::string_view key, std::int64_t startedAt, std::int64_t seconds)
{
    return transaction([&](SqliteDatabase& db) { return run(db, kAddPlay, key, startedAt, seconds); });
}

bool LibraryStore::setFavourite(std::string_view key, bool favourite)
{
    return transaction([&](SqliteDatabase& db) {
        return run(db,
                   "INSERT INTO games (name, favourite) VALUES (?1, ?2)"
                   " ON CONFLICT (name) DO UPDATE SET favourite = excluded.favourite",
                   key, favourite ? 1 : 0)
            && run(db, kDropIfNothing, key);
    });
}

bool LibraryStore::addSession(const PlaySession& session)
{
    return transaction([&](SqliteDatabase& db) {
        const std::unique_ptr<SqliteDatabase::Statement> insert =
            db.prepare("INSERT INTO sessions (name, started, ended, seconds, how) VALUES (?1, ?2, ?3, ?4, ?5)");
        if (!insert)
            return false;
        insert->bind(1, session.key);
        insert->bind(2, session.started);
        insert->bind(3, session.ended);
        insert->bind(4, session.seconds);
        insert->bind(5, PlaySession::word(session.end));
        insert->step();
        if (insert->code() != SqliteDatabase::kOk)
            return false;
        if (!PlayHistory::counts(session.seconds))
            return run(db, kMakeRow, session.key);  // a session of a game is a part of its record
        return run(db, kAddPlay, session.key, session.started, session.seconds);
    });
}

std::optional<std::vector<PlaySession>> LibraryStore::sessions(std::string_view key)
{
    std::vector<PlaySession> found;
    if (!db_)
        return found;  // nothing kept yet
    const std::unique_ptr<SqliteDatabase::Statement> select = db_->prepare(
        "SELECT id, started, ended, seconds, how FROM sessions WHERE name = ?1 ORDER BY started DESC, id DESC");
    if (!select)
        return db_->lastCode() == SqliteDatabase::kError ? std::optional(found) : std::nullopt;  // an older file
    select->bind(1, key);
    while (select->step()) {
        PlaySession session;
        session.id = select->integer(0);
        session.key = std::string(key);
        session.started = select->integer(1);
        session.ended = select->integer(2);
        session.seconds = select->integer(3);
        session.end = PlaySession::fromWord(select->text(4)).value_or(PlaySession::End::Ended);
        found.push_back(std::move(session));
    }
    if (select->code() != SqliteDatabase::kOk)
        return std::nullopt;
    return found;
}

bool LibraryStore::deleteSessions(std::string_view key, const std::vector<std::int64_t>& ids)
{
    return transaction([&](SqliteDatabase& db) {
        for (const std::int64_t id : ids) {
            // Only a play was added to the totals, so only a play is taken out of them.
            if (!run(db,
                     "UPDATE games SET times_played = max(times_played - 1, 0),"
                     " seconds_played = max(seconds_played - (SELECT seconds FROM sessions WHERE id = ?2), 0)"
                     " WHERE name = ?1 AND EXISTS (SELECT 1 FROM sessions WHERE id = ?2 AND name = ?1 AND seconds >= "
                     "?3)",
                     key, id, PlayHistory::kShortestPlaySeconds)
                || !run(db, "DELETE FROM sessions WHERE id = ?2 AND name = ?1", key, id))
                return false;
        }
        // The last play is the latest left; plays from before sessions were kept have no row, and keep theirs.
        return run(db,
                   "UPDATE games SET last_played = CASE WHEN times_played = 0 THEN 0 ELSE"
                   " coalesce((SELECT max(started) FROM sessions WHERE name = ?1 AND seconds >= ?2), last_played) END"
                   " WHERE name = ?1",
                   key, PlayHistory::kShortestPlaySeconds)
            && run(db, kDropIfNothing, key);
    });
}

std::optional<GameRecord> LibraryStore::record(std::string_view key)
{
    if (!db_)
        return std::nullopt;
    const std::unique_ptr<SqliteDatabase::Statement> select =
        db_->prepare("SELECT favourite, times_played, last_played, seconds_played FROM games WHERE name = ?1");
    if (!select)
        return std::nullopt;
    select->bind(1, key);
    if (!select->step())
        return std::nullopt;
    return GameRecord{select->integer(0) != 0,
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(select->integer(1), 0, INT32_MAX)),
                      select->integer(2), select->integer(3)};
}

bool LibraryStore::forget(std::string_view key)
{
    return transaction([&](SqliteDatabase& db) {
        return run(db, "DELETE FROM sessions WHERE name = ?1", key)
            && run(db,
                   "UPDATE games SET times_played = 0, last_played = 0, seconds_played = 0"
                   " WHERE name = ?1",
                   key)
            && run(db, kDropIfNothing, key);
    });
}

bool LibraryStore::forgetAll(bool favouritesToo)
{
    return transaction([favouritesToo](SqliteDatabase& db) {
        if (db.exec("DELETE FROM sessions") != SqliteDatabase::kOk)
            return false;
        if (favouritesToo && db.exec("UPDATE games SET favourite = 0 WHERE favourite != 0") != SqliteDatabase::kOk)
            return false;
        // The games' own options stay, and with them their rows.
        return db.exec(
                   "DELETE FROM games WHERE favourite = 0"
                   " AND NOT EXISTS (SELECT 1 FROM game_options WHERE game_options.name = games.name);"
                   " UPDATE games SET times_played = 0, last_played = 0, seconds_played = 0"
                   " WHERE times_played != 0 OR last_played != 0 OR seconds_played != 0;")
            == SqliteDatabase::kOk;
    });
}

bool LibraryStore::setSetting(std::string_view name, std::string_view value)
{
    return transaction([&](SqliteDatabase& db) {
        const std::unique_ptr<SqliteDatabase::Statement> statement = db.prepare(
            "INSERT INTO settings (name, value) VALUES (?1, ?2)"
            " ON CONFLICT (name) DO UPDATE SET value = excluded.value");
        if (!statement)
            return false;
        statement->bind(1, name);
        statement->bind(2, value);
        statement->step();
        return statement->code() == SqliteDatabase::kOk;
    });
}

bool LibraryStore::setGameOptions(std::string_view key, const std::map<std::string, std::string>& values)
{
    return transaction([&](SqliteDatabase& db) {
        if (!run(db, "DELETE FROM game_options WHERE name = ?1", key))
            return false;
        for (const auto& [field, value] : values) {
            const std::unique_ptr<SqliteDatabase::Statement> statement =
                db.prepare("INSERT INTO game_options (name, field, value) VALUES (?1, ?2, ?3)");
            if (!statement)
                return false;
            statement->bind(1, key);
            statement->bind(2, field);
            statement->bind(3, value);
            statement->step();
            if (statement->code() != SqliteDatabase::kOk)
                return false;
        }
        return run(db, values.empty() ? kDropIfNothing : kMakeRow, key);
    });
}

}  // namespace vdz
