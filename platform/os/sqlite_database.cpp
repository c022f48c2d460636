#include "platform/os/sqlite_database.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace vdz {

static_assert(SqliteDatabase::kError == SQLITE_ERROR && SqliteDatabase::kBusy == SQLITE_BUSY
              && SqliteDatabase::kLocked == SQLITE_LOCKED && SqliteDatabase::kConstraint == SQLITE_CONSTRAINT
              && SqliteDatabase::kReadOnly == SQLITE_READONLY && SqliteDatabase::kCorrupt == SQLITE_CORRUPT
              && SqliteDatabase::kCantOpen == SQLITE_CANTOPEN && SqliteDatabase::kNotADatabase == SQLITE_NOTADB);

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
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr) & 0xff;
    if (code != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        return nullptr;
    }
    // Codes beyond the primary ones tell nothing we act on.
    sqlite3_extended_result_codes(db, 0);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close(db_);
}

int SqliteDatabase::note(int code)
{
    lastCode_ = code & 0xff;
    return lastCode_;
}

void SqliteDatabase::setBusyTimeout(int milliseconds, const std::atomic<bool>* giveUp)
{
    busyMs_ = milliseconds;
    giveUp_ = giveUp;
    sqlite3_busy_handler(db_, &SqliteDatabase::busy, this);
}

int SqliteDatabase::busy(void* self, int count)
{
    // Short naps, so that an end asked for meanwhile is seen at once.
    constexpr int kNapMs = 10;
    const auto& db = *static_cast<SqliteDatabase*>(self);
    if (count * kNapMs >= db.busyMs_ || (db.giveUp_ && db.giveUp_->load()))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kNapMs));
    return 1;
}

int SqliteDatabase::exec(std::string_view sql)
{
    const std::string text(sql);
    return note(sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr));
}

std::optional<std::string> SqliteDatabase::queryText(std::string_view sql)
{
    const std::unique_ptr<Statement> statement = prepare(sql);
    if (!statement || !statement->step())
        return std::nullopt;
    return std::string(statement->text(0));
}

std::unique_ptr<SqliteDatabase::Statement> SqliteDatabase::prepare(std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    if (note(sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr)) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(*this, statement));
}

bool SqliteDatabase::readOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

std::string SqliteDatabase::lastError() const
{
    return sqlite3_errmsg(db_);
}

int SqliteDatabase::systemError() const
{
    return sqlite3_system_errno(db_);
}

SqliteDatabase::Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void SqliteDatabase::Statement::bind(int parameter, std::int64_t value)
{
    sqlite3_bind_int64(statement_, parameter, value);
}

void SqliteDatabase::Statement::bind(int parameter, std::string_view text)
{
    sqlite3_bind_text(statement_, parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteDatabase::Statement::bindNull(int parameter)
{
    sqlite3_bind_null(statement_, parameter);
}

bool SqliteDatabase::Statement::step()
{
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    code_ = db_.note(result == SQLITE_DONE ? SQLITE_OK : result);
    return false;
}

void SqliteDatabase::Statement::reset()
{
    sqlite3_reset(statement_);
    code_ = SQLITE_OK;
}

std::int64_t SqliteDatabase::Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string_view SqliteDatabase::Statement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string_view();
}

bool SqliteDatabase::Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace vdz
