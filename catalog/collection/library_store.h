#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/collection/play_session.h"

#include "catalog/collection/game_records.h"

#include "platform/os/file_stamp.h"
#include "platform/os/user_file.h"

namespace vdz {

class SqliteDatabase;

// The catalog's records on disk: `library.sqlite` in the options file's
// folder, made at the first write. Games are keyed by their file name
// upper-cased (a-z), never by a path, so a moved collection keeps them. A file
// shown to be no database of ours, damaged or from a newer catalog is never
// written over: it is set aside under a dated name and a fresh one begins.
// Nothing else sets a file aside: one another program holds is waited for,
// one that cannot be opened or read is left as it is. The path is walked as
// the options file's is: links only within the user's own files, never
// another user's file. A file that cannot be written is read, and nothing is
// written. A file is checked whole when it is opened unless it is as this
// store left it at a clean close (a stamp beside it says so); damage the check
// would have seen shows when the rows are read. Every call may wait on the
// disk: not on a window's thread.
class LibraryStore {
public:
    static constexpr int kSchemaVersion = 5;
    static constexpr std::int32_t kApplicationId = 0x56445a43;  // "VDZC"
    static constexpr const char* kFileName = "library.sqlite";
    // Another catalog writing at the same time is waited for this long.
    static constexpr int kBusyTimeoutMs = 5000;

    enum class Problem {
        None,
        NotADatabase,  // empty, text, cut short
        Damaged,       // the integrity check failed
        OtherSchema,   // a database, but not one of ours
        Newer,         // ours, from a newer catalog
        ReadOnly,      // read; nothing is written
        Unusable,      // cannot be opened, read or made; left as it is, nothing is kept
        Busy,          // another program holds it: nothing read yet, open() again later
    };
    // Why the last write was not kept, when trying it again may work.
    struct Failure {
        bool busy = false;  // another program holds the file
        std::string why;    // the system's words otherwise
    };
    struct Contents {
        GameRecords records;  // by key()
        std::map<std::string, std::string> settings;
        // Each game's own switch values, by key(): field name to value.
        std::unordered_map<std::string, std::map<std::string, std::string>> gameOptions;
    };

    explicit LibraryStore(std::filesystem::path folder);
    // How long a lock of another program's is waited for in each call, and
    // what cuts that wait short.
    void setBusyWait(std::chrono::milliseconds wait, const std::atomic<bool>* giveUp);
    ~LibraryStore();
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Beside the file: the file as it was at the last clean close.
    static constexpr const char* kClosedSuffix = "-closed";

    static std::string key(std::string_view gameName);
    const std::filesystem::path& file() const { return file_; }

    // The settings of a file being read, handed over before its records.
    using SettingsRead = std::function<void(const std::map<std::string, std::string>&)>;
    // Opens the file where there is one, checks it, sets a bad one aside, and
    // reads everything; `settingsRead` hears the settings first, before the
    // records are read.
    Contents open(const SettingsRead& settingsRead = {});
    Problem problem() const { return problem_; }
    // Where a bad file went; the system's words for a read-only or unusable one.
    const std::filesystem::path& setAsideAs() const { return setAsideAs_; }
    const std::string& detail() const { return detail_; }

    // Each write is a transaction of its own; false when it was not kept,
    // and then failure() says why where trying again may keep it.
    // Plays add to what is stored, so two catalogs at once both keep theirs.
    bool addPlay(std::string_view key, std::int64_t startedAt, std::int64_t seconds);
    // A run, kept as a session; one long enough to be a play is added to the
    // game's totals too (as addPlay), in the same transaction.
    bool addSession(const PlaySession& session);
    // The game's sessions, the latest first; nothing when they cannot be read.
    std::optional<std::vector<PlaySession>> sessions(std::string_view key);
    // Those sessions of the game deleted (by id), and the totals with them.
    bool deleteSessions(std::string_view key, const std::vector<std::int64_t>& ids);
    // The game's record as stored, nothing when it has none or it cannot be read.
    std::optional<GameRecord> record(std::string_view key);
    bool setFavourite(std::string_view key, bool favourite);
    // Play history (sessions too) forgotten; the favourite stays.
    bool forget(std::string_view key);
    bool forgetAll(bool favouritesToo);
    bool setSetting(std::string_view name, std::string_view value);
    const std::optional<Failure>& failure() const { return failure_; }
    // Closes the file, and stamps it when it is whole and ours; the end does it too.
    void close();
    // The game's own switch values replaced by these (none: the game has none).
    bool setGameOptions(std::string_view key, const std::map<std::string, std::string>& values);

private:
    bool connect(bool create, const std::filesystem::path& at);
    // SQLite on the file `checked` found.
    bool connect(bool create, const UserFile::Opened& checked);
    bool useLog();
    Problem check();
    // What an error at open means: proof of a bad file, a lock, or neither.
    Problem problemOf(int code);
    std::string reason() const;
    bool migrate();
    void setAside(Problem why);
    bool read(Contents& contents, const SettingsRead& settingsRead);
    // Whether the log holds commits not yet in the file.
    bool logHolds() const;
    // One write transaction, waiting for another catalog's; false when not kept.
    bool transaction(const std::function<bool(SqliteDatabase&)>& body);

    std::filesystem::path file_;
    std::filesystem::path real_;  // where the walk found it, links resolved
    std::chrono::milliseconds busyWait_{kBusyTimeoutMs};
    const std::atomic<bool>* giveUp_ = nullptr;
    std::unique_ptr<SqliteDatabase> db_;
    std::optional<Failure> failure_;
    Problem problem_ = Problem::None;
    bool asLeft_ = false;            // as this store left it at a clean close: not checked again
    std::optional<FileStamp> left_;  // the stamp found beside it at open
    std::filesystem::path setAsideAs_;
    std::string detail_;
};

}  // namespace vdz
