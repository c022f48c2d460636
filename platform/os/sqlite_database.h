#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vdz {

// One connection to an SQLite database file, and the few calls we make of it.
// Errors come back as SQLite's primary result codes with its message.
class SqliteDatabase {
public:
    enum class Mode { ReadWrite, ReadWriteCreate, ReadOnly };
    // The primary result codes we tell apart.
    static constexpr int kOk = 0;
    static constexpr int kError = 1;
    static constexpr int kBusy = 5;
    static constexpr int kLocked = 6;
    static constexpr int kReadOnly = 8;
    static constexpr int kCorrupt = 11;
    static constexpr int kCantOpen = 14;
    static constexpr int kConstraint = 19;
    static constexpr int kNotADatabase = 26;
    // Loaded at the first open, not linked: a start with no database maps none.
    static constexpr const char* kLibrary = "libsqlite3.so.0";

    class Statement;

    // Nothing when it cannot be opened; `code` and `error` say why.
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file, Mode mode, int& code,
                                                std::string& error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Another connection holding a lock is waited for this long before a call
    // fails busy; sooner once `giveUp` is set.
    void setBusyTimeout(int milliseconds, const std::atomic<bool>* giveUp = nullptr);
    // Runs statements without results; kOk or the code of the first failure.
    int exec(std::string_view sql);
    // The first column of the first row of a query, as text; nothing on an
    // error (see lastCode()) or no row.
    std::optional<std::string> queryText(std::string_view sql);
    std::unique_ptr<Statement> prepare(std::string_view sql);

    // The file could be opened for reading only.
    bool readOnly() const;

    int lastCode() const { return lastCode_; }
    std::string lastError() const;
    // The system's error number behind the last failure, 0 when there was none.
    int systemError() const;

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    int note(int code);
    static int busy(void* self, int count);

    sqlite3* db_;
    int lastCode_ = kOk;
    int busyMs_ = 0;
    const std::atomic<bool>* giveUp_ = nullptr;
};

// A prepared statement: bind, step through its rows, reset to run it again.
class SqliteDatabase::Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1.
    void bind(int parameter, std::int64_t value);
    void bind(int parameter, std::string_view text);
    void bindNull(int parameter);
    // True while a row is there; false at the end or on an error (code()).
    bool step();
    // kOk after the last row, or the code of the failure.
    int code() const { return code_; }
    void reset();

    std::int64_t integer(int column) const;
    std::string_view text(int column) const;
    bool isNull(int column) const;

private:
    friend class SqliteDatabase;
    Statement(SqliteDatabase& db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}

    SqliteDatabase& db_;
    sqlite3_stmt* statement_;
    int code_ = kOk;
};

}  // namespace vdz
