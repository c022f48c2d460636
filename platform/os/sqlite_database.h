#pragma once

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
    static constexpr int kBusy = 5;
    static constexpr int kReadOnly = 8;
    static constexpr int kCorrupt = 11;
    static constexpr int kCantOpen = 14;
    static constexpr int kNotADatabase = 26;

    class Statement;

    // Nothing when it cannot be opened; `code` and `error` say why.
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file, Mode mode, int& code,
                                                std::string& error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Another connection holding a lock is waited for this long before a call fails busy.
    void setBusyTimeout(int milliseconds);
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

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    int note(int code);

    sqlite3* db_;
    int lastCode_ = kOk;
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
