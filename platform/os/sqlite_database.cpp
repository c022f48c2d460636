/*
 * Wraps an SQLite connection and its prepared statements around a table of function pointers that
 * is filled from the shared library on first use. open() checks that the table is whole before it
 * touches a database; the other methods need an open connection, so they call through the table
 * without checking. The result codes of exec, prepare and step pass through note(), which keeps
 * the latest for lastCode(). A statement refers to its connection and must be destroyed first:
 * sqlite3_close refuses to close while statements are left.
 */
#include "platform/os/sqlite_database.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace vdz {

// The header repeats these numbers so that it need not include sqlite3.h; a mismatch stops the
// build here.
static_assert(SqliteDatabase::kError == SQLITE_ERROR && SqliteDatabase::kBusy == SQLITE_BUSY
              && SqliteDatabase::kLocked == SQLITE_LOCKED && SqliteDatabase::kConstraint == SQLITE_CONSTRAINT
              && SqliteDatabase::kReadOnly == SQLITE_READONLY && SqliteDatabase::kCorrupt == SQLITE_CORRUPT
              && SqliteDatabase::kCantOpen == SQLITE_CANTOPEN && SqliteDatabase::kNotADatabase == SQLITE_NOTADB);

namespace {

// SQLite is loaded at the first database opened, not at start: a catalog
// with no library file yet never maps it. Never unloaded.
struct Sqlite {
    decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&sqlite3_bind_null) bind_null = nullptr;
    decltype(&sqlite3_bind_text) bind_text = nullptr;
    decltype(&sqlite3_busy_handler) busy_handler = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&sqlite3_column_int64) column_int64 = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_type) column_type = nullptr;
    decltype(&sqlite3_db_readonly) db_readonly = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_errstr) errstr = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_extended_result_codes) extended_result_codes = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_system_errno) system_errno = nullptr;
    std::string missing;  // why it could not be loaded, when it could not
};

template <typename Function>
bool find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

Sqlite loadSqlite()
{
    Sqlite api;
    void* handle = ::dlopen(SqliteDatabase::kLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = ::dlerror();
        api.missing = why ? why : SqliteDatabase::kLibrary;
        return api;
    }
    if (!(find(handle, "sqlite3_bind_int64", api.bind_int64) && find(handle, "sqlite3_bind_null", api.bind_null)
          && find(handle, "sqlite3_bind_text", api.bind_text) && find(handle, "sqlite3_busy_handler", api.busy_handler)
          && find(handle, "sqlite3_close", api.close) && find(handle, "sqlite3_column_bytes", api.column_bytes)
          && find(handle, "sqlite3_column_int64", api.column_int64)
          && find(handle, "sqlite3_column_text", api.column_text)
          && find(handle, "sqlite3_column_type", api.column_type)
          && find(handle, "sqlite3_db_readonly", api.db_readonly) && find(handle, "sqlite3_errmsg", api.errmsg)
          && find(handle, "sqlite3_errstr", api.errstr) && find(handle, "sqlite3_exec", api.exec)
          && find(handle, "sqlite3_extended_result_codes", api.extended_result_codes)
          && find(handle, "sqlite3_finalize", api.finalize) && find(handle, "sqlite3_open_v2", api.open_v2)
          && find(handle, "sqlite3_prepare_v2", api.prepare_v2) && find(handle, "sqlite3_reset", api.reset)
          && find(handle, "sqlite3_step", api.step) && find(handle, "sqlite3_system_errno", api.system_errno)))
        api.missing = std::string(SqliteDatabase::kLibrary) + " lacks a function the catalog uses";
    // No page cache allocated in bulk at each open (20 pages, all written at
    // once): a page is allocated when the read needs it, so a small library
    // costs what it holds. Before the first open, as SQLite asks.
    decltype(&sqlite3_config) config = nullptr;
    // Not among the required functions: without it only this setting is left out.
    if (api.missing.empty() && find(handle, "sqlite3_config", config))
        config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return api;
}

// Only called once a database is open, so loaded then.
const Sqlite& sqlite()
{
    // Initialised once even when several threads arrive together, so sqlite3_config is not run
    // again beside open databases. A failed load is kept too and not tried again.
    static const Sqlite api = loadSqlite();
    return api;
}

}  // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file, Mode mode, int& code,
                                                     std::string& error)
{
    // The caller names the file itself, never a link to it.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    if (!sqlite().missing.empty()) {
        code = SQLITE_CANTOPEN;
        error = "SQLite cannot be loaded: " + sqlite().missing;
        return nullptr;
    }
    sqlite3* db = nullptr;
    // The low byte is the primary code: SQLITE_CANTOPEN_ISDIR, 526, becomes 14, which is
    // kCantOpen.
    code = sqlite().open_v2(file.c_str(), &db, flags, nullptr) & 0xff;
    if (code != SQLITE_OK) {
        // A failed open usually still hands back a connection, which carries the message and has
        // to be closed. It is null when there was no memory for it; then the text comes from the
        // code alone, and closing null does nothing.
        error = db ? sqlite().errmsg(db) : sqlite().errstr(code);
        sqlite().close(db);
        return nullptr;
    }
    // Codes beyond the primary ones tell nothing we act on.
    sqlite().extended_result_codes(db, 0);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite().close(db_);
}

int SqliteDatabase::note(int code)
{
    // A success overwrites an earlier failure, so this tells of the latest noted call. A step that
    // yields a row is not noted.
    lastCode_ = code & 0xff;
    return lastCode_;
}

void SqliteDatabase::setBusyTimeout(int milliseconds, const std::atomic<bool>* giveUp)
{
    // SQLite keeps the pointer to this object for the handler, and the object keeps only the
    // pointer to the flag: the flag must live as long as the connection, or until another call
    // replaces it.
    busyMs_ = milliseconds;
    giveUp_ = giveUp;
    sqlite().busy_handler(db_, &SqliteDatabase::busy, this);
}

int SqliteDatabase::busy(void* self, int count)
{
    // Short naps, so that an end asked for meanwhile is seen at once.
    constexpr int kNapMs = 10;
    const auto& db = *static_cast<SqliteDatabase*>(self);
    // SQLite passes how often it has already called for the same lock, so the wait is reckoned in
    // naps. With 25 ms, counts 0, 1 and 2 sleep (0, 10 and 20 are below 25) and count 3 gives up
    // after about 30 ms. Returning 0 makes the waiting call fail as busy.
    if (count * kNapMs >= db.busyMs_ || (db.giveUp_ && db.giveUp_->load()))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kNapMs));
    return 1;
}

int SqliteDatabase::exec(std::string_view sql)
{
    // sqlite3_exec reads up to a null character, which a string_view does not promise.
    const std::string text(sql);
    return note(sqlite().exec(db_, text.c_str(), nullptr, nullptr, nullptr));
}

std::optional<std::string> SqliteDatabase::queryText(std::string_view sql)
{
    const std::unique_ptr<Statement> statement = prepare(sql);
    if (!statement || !statement->step())
        return std::nullopt;
    // Copied, because the view points into memory that goes with the statement on return. An SQL
    // NULL comes back as an empty string, not as nullopt.
    return std::string(statement->text(0));
}

std::unique_ptr<SqliteDatabase::Statement> SqliteDatabase::prepare(std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the text needs no terminator. With a null tail pointer, whatever
    // follows the first statement in sql is ignored.
    if (note(sqlite().prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr)) != SQLITE_OK) {
        sqlite().finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(*this, statement));
}

bool SqliteDatabase::readOnly() const
{
    return sqlite().db_readonly(db_, "main") == 1;
}

std::string SqliteDatabase::lastError() const
{
    return sqlite().errmsg(db_);
}

int SqliteDatabase::systemError() const
{
    return sqlite().system_errno(db_);
}

SqliteDatabase::Statement::~Statement()
{
    sqlite().finalize(statement_);
}

void SqliteDatabase::Statement::bind(int parameter, std::int64_t value)
{
    sqlite().bind_int64(statement_, parameter, value);
}

void SqliteDatabase::Statement::bind(int parameter, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text before returning, so the caller's buffer may go
    // at once. A view whose data pointer is null binds NULL, not an empty string.
    sqlite().bind_text(statement_, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteDatabase::Statement::bindNull(int parameter)
{
    sqlite().bind_null(statement_, parameter);
}

bool SqliteDatabase::Statement::step()
{
    const int result = sqlite().step(statement_);
    if (result == SQLITE_ROW)
        return true;
    // The end of the rows is SQLITE_DONE, not SQLITE_OK; it is turned into kOk so that code()
    // alone tells a finished query from a failed one.
    code_ = db_.note(result == SQLITE_DONE ? SQLITE_OK : result);
    return false;
}

void SqliteDatabase::Statement::reset()
{
    // Bound values survive a reset, so a second run binds only what changes. sqlite3_reset repeats
    // the code of a failed step, which step() has already noted, so it is ignored here.
    sqlite().reset(statement_);
    code_ = SQLITE_OK;
}

std::int64_t SqliteDatabase::Statement::integer(int column) const
{
    return sqlite().column_int64(statement_, column);
}

std::string_view SqliteDatabase::Statement::text(int column) const
{
    // The text is asked for before its length: column_text may convert the value, and column_bytes
    // then counts the converted bytes. The view holds until the next step, reset or destruction of
    // the statement.
    const auto* bytes = reinterpret_cast<const char*>(sqlite().column_text(statement_, column));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite().column_bytes(statement_, column)))
                 : std::string_view();
}

bool SqliteDatabase::Statement::isNull(int column) const
{
    return sqlite().column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace vdz
