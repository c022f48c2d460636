#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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
// counts all the same.
class Library : public QObject {
    Q_OBJECT

public:
    // folder: the options file's, where library.sqlite lies.
    Library(std::filesystem::path folder, QObject* parent);
    ~Library() override;

    bool isLoaded() const { return loaded_; }
    const PlayHistory& history() const { return history_; }

    // The catalog's own choices (sort order, favourites only, the last game).
    std::string setting(const std::string& name) const;
    void setSetting(const std::string& name, const std::string& value);

    void setFavourite(std::string_view game, bool favourite);
    // A run of the emulator with that game (its file name as listed) ended.
    // It counts when it lasted PlayHistory::kShortestPlaySeconds or more:
    // one more play, the start as the last played, the time added. True when counted.
    bool recordPlay(std::string_view game, std::chrono::system_clock::time_point startedAt,
                    std::chrono::seconds runTime);
    void forget(std::string_view game);
    void forgetAll(bool favouritesToo);

    // The game's own switch values (Game Options), kept apart from its plays:
    // forgetting those keeps these. Keyed like the favourites.
    const OwnSwitches& ownSwitches(std::string_view game) const;
    const std::unordered_map<std::string, OwnSwitches>& allOwnSwitches() const { return ownSwitches_; }
    void setOwnSwitches(std::string_view game, OwnSwitches own);

    // Returns once everything handed to the writer is on disk (or refused).
    void drain() { writer_.drain(); }

    // What to tell the user of the file, empty when nothing.
    static QString problemText(LibraryStore::Problem problem, const std::filesystem::path& file,
                               const std::filesystem::path& setAsideAs, const std::string& detail);

signals:
    // The file was read: the records and settings are in.
    void loaded();
    // The records changed (also at loading): one game's, by its key, or any.
    void recordChanged(const std::string& key);
    void changed();
    // Once, after loading: what the user must know of the file.
    void problemFound(const QString& text);

private:
    // `key` empty: any record may have changed.
    void change(const std::string& key, const std::function<void(PlayHistory&)>& memory, LibraryWriter::Task disk);

    // Every write goes through here, on the writer's thread.
    void write(LibraryWriter::Task task);

    PlayHistory history_;
    std::map<std::string, std::string> settings_;
    std::unordered_map<std::string, OwnSwitches> ownSwitches_;  // by key, none empty
    bool loaded_ = false;
    std::vector<std::function<void(PlayHistory&)>> early_;  // changes made before the file was in
    bool told_ = false;                                     // on the writer's thread: the user heard of the file
    LibraryWriter writer_;
};

}  // namespace vdz
