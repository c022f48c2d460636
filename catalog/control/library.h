#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/collection/library_store.h"
#include "catalog/collection/library_writer.h"
#include "catalog/collection/play_history.h"
#include "options/own_switches.h"

namespace vdz {

// What the catalog remembers between runs, for the window: the records in
// memory at once, the file read and written on the writer's thread. It is
// read at start without holding up the window; what changes before it is in
// counts all the same. A file another program holds is read once it is
// free; a change that cannot be saved yet is kept and saved later, in order.
// The user hears once of each, and once when changes are saved again.
class Library : public QObject {
    Q_OBJECT

public:
    // folder: the options file's, where library.sqlite lies.
    Library(std::filesystem::path folder, QObject* parent,
            std::chrono::milliseconds busyWait = std::chrono::milliseconds(LibraryStore::kBusyTimeoutMs),
            std::chrono::milliseconds retryPause = LibraryWriter::kRetryPause);
    ~Library() override;

    bool isLoaded() const { return loaded_; }
    // Whether the stored settings are known: read ahead of the records, or
    // the file read, or there is none to read, or another program holds it.
    bool settingsKnown() const { return settingsKnown_; }
    // Waits at most `bound` for them; true when they are known.
    bool waitForSettings(std::chrono::milliseconds bound);
    const PlayHistory& history() const { return history_; }

    // The catalog's own choices (sort order, favourites only, the last game);
    // the stored ones as soon as they are read ahead of the records.
    std::string setting(const std::string& name) const;
    void setSetting(const std::string& name, const std::string& value);

    void setFavourite(std::string_view game, bool favourite);
    // A run of the emulator with that game (its file name as listed) ended.
    // It counts when it lasted PlayHistory::kShortestPlaySeconds or more:
    // one more play, the start as the last played, the time added. True when counted.
    bool recordPlay(std::string_view game, std::chrono::system_clock::time_point startedAt,
                    std::chrono::seconds runTime);
    // A run kept as a session (its key is made from `game`); a play as well when
    // it lasted long enough. True when it counted as a play.
    bool recordSession(std::string_view game, PlaySession session);
    // The game's sessions, the latest first, handed to `answer` on this
    // thread once read (nothing when they cannot be read).
    void readSessions(std::string_view game, std::function<void(std::optional<std::vector<PlaySession>>)> answer);
    // Those sessions (by id) deleted; the totals follow.
    void deleteSessions(std::string_view game, std::vector<std::int64_t> ids);
    void forget(std::string_view game);
    void forgetAll(bool favouritesToo);

    // The game's own switch values (Game Options), kept apart from its plays:
    // forgetting those keeps these. Keyed like the favourites.
    const OwnSwitches& ownSwitches(std::string_view game) const;
    const std::unordered_map<std::string, OwnSwitches>& allOwnSwitches() const { return ownSwitches_; }
    void setOwnSwitches(std::string_view game, OwnSwitches own);

    // Returns once everything handed to the writer is on disk (or refused).
    void drain() { writer_.drain(); }
    // At the end: waits at most `bound` for what is not saved yet, then gives
    // it up. What to tell of the changes lost then, empty when none were.
    QString finish(std::chrono::milliseconds bound);

    // What to tell the user of the file, empty when nothing.
    static QString problemText(LibraryStore::Problem problem, const std::filesystem::path& file,
                               const std::filesystem::path& setAsideAs, const std::string& detail);

signals:
    // The file was read: the records and settings are in.
    void loaded();
    // settingsKnown() became true.
    void settingsIn();
    // The records changed (also at loading): one game's, by its key, or any.
    void recordChanged(const std::string& key);
    void changed();
    // What the user must know of the file: each thing once a run.
    void problemFound(const QString& text);

private:
    // `key` empty: any record may have changed.
    void change(const std::string& key, const std::function<void(PlayHistory&)>& memory, LibraryWriter::Task disk);

    // Every write goes through here, on the writer's thread.
    void write(LibraryWriter::Task task);
    // From the writer's thread, to the window's.
    void tell(QString text);
    static QString busyText();
    // From the writer's thread: the stored settings, or none when they cannot be read yet.
    void settingsAhead(std::map<std::string, std::string> settings);
    // On this thread: the settings handed over, if they came.
    void takeSettings();

    PlayHistory history_;
    std::map<std::string, std::string> settings_;
    std::map<std::string, std::string> settingsAhead_;  // as stored, until the file is in
    bool settingsKnown_ = false;
    // Handed from the writer's thread, for a wait before the first frame.
    std::mutex aheadMutex_;
    std::condition_variable aheadCame_;
    std::optional<std::map<std::string, std::string>> ahead_;
    std::unordered_map<std::string, OwnSwitches> ownSwitches_;  // by key, none empty
    bool loaded_ = false;
    std::vector<std::function<void(PlayHistory&)>> early_;  // changes made before the file was in
    // On the writer's thread: what the user heard.
    bool told_ = false;       // of the file's problem
    bool busyTold_ = false;   // that the file is held at start
    bool failTold_ = false;   // that changes are not being saved
    bool savedTold_ = false;  // that they are saved again
    bool failing_ = false;    // the last write failed
    bool opened_ = false;     // the file was read
    bool aheadTold_ = false;  // the window heard that the settings are known
    QString why_;             // why the last write failed
    LibraryWriter writer_;
};

}  // namespace vdz
