#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/collection/folder_changes.h"
#include "catalog/collection/name_arena.h"
#include "catalog/collection/natural_order.h"
#include "catalog/collection/picture_index.h"
#include "platform/os/folder_reader.h"

namespace vdz {

// One pass over the game directory: the game files ("*.gcs" in any letter case,
// ordinary files only) in natural order ignoring case, and an index of the
// preview pictures ("*00.bmp") by upper-cased name for the preview lookup.
// It can then follow the folder a batch of changes at a time.
class GameListing {
public:
    class Scan;

    // The directory is found matching every part without regard to ASCII
    // letter case. An empty, missing or unreadable directory gives an empty
    // listing. `lookFor`: a name to note the entry of, as lookedFor() gives it.
    static GameListing scan(const std::filesystem::path& directory, std::string_view lookFor = {});

    std::size_t gameCount() const { return order_.size(); }
    // The i-th game in natural order.
    std::string_view game(std::size_t i) const { return names_[order_[i]]; }

    // The folder as it is spelt on disk (empty when it was not found); join
    // find()'s names to it to open a picture.
    const std::filesystem::path& directory() const { return directory_; }
    // Why a named directory could not be listed (an errno value); 0 when it was.
    int readError() const { return readError_; }

    // The stored name of the picture whose upper-cased name is upperName,
    // exact spelling first, then the first in byte order.
    std::optional<std::string> find(std::string_view upperName) const;

    // The entry a case-insensitive lookup of the scan's `lookFor` would pick:
    // that exact spelling, else the first in byte order of the names equal to
    // it ignoring case, whatever kind of entry it is.
    std::optional<std::string> lookedFor() const { return lookedFor(lookFor_); }
    // The same for another spelling of `lookFor` (equal to it ignoring case).
    std::optional<std::string> lookedFor(std::string_view spelling) const;

    // The row of the listed game of exactly that name.
    std::optional<std::size_t> row(std::string_view name) const;
    // The rows of the games named so ignoring ASCII letter case, ascending.
    std::vector<std::size_t> rowsIgnoringCase(std::string_view name) const;
    // Builds a listing in memory: the game goes to that row as it is, unlooked at.
    void insertGame(std::size_t row, std::string_view name);

    // ---- Following the folder, one batch of changes at a time. Each row's
    // change is told before and after it is made, so that a model can
    // announce it in between.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void aboutToInsert(std::size_t row) = 0;
        virtual void inserted() = 0;
        virtual void aboutToRemove(std::size_t row) = 0;
        virtual void removed() = 0;
        // The row at `from` goes before the row now at `to` (to > from + 1 or to < from).
        virtual void aboutToMove(std::size_t from, std::size_t to) = 0;
        virtual void moved() = 0;
        // The game in that row took a new name.
        virtual void renamed(std::size_t row) = 0;
        // What find() answers for that upper-cased picture name changed.
        virtual void pictureIndexChanged(const std::string& upperName) = 0;
    };
    // Takes the changes in, in order, each name as a scan would take or leave
    // it; touches no file system.
    void apply(const FolderChanges& changes, Observer& observer);

private:
    // Where a game of that name (with that sort key) goes: the first row not before it.
    std::size_t lowerBound(std::string_view name, const NaturalOrder::Key& key) const;
    std::size_t lowerBound(std::string_view name) const;
    // A row for a game that appeared; nothing when it is no ordinary file or listed already.
    std::optional<std::size_t> rowForNew(const FolderChanges::Change& change, std::string_view name) const;
    void added(const FolderChanges::Change& change, Observer& observer);
    void removed(std::string_view name, Observer& observer);
    void renamed(const FolderChanges::Change& change, Observer& observer);
    void eraseGame(std::size_t row);
    // The game at `from` takes the name `to` and the row that rowForNew(to)
    // gave while it was still listed under its old name.
    void renameGame(std::size_t from, std::size_t to, std::string_view name);
    // The picture index and the looked-for entry. True when the name is a
    // preview picture's that was taken in or dropped.
    bool entryAdded(std::string_view name, bool ordinary);
    bool entryRemoved(std::string_view name);
    void compactIfWasteful();

    std::filesystem::path directory_;
    int readError_ = 0;
    // The games' names; those of games that left stay behind until they
    // outweigh the rest.
    NameArena names_;
    std::vector<NameArena::Id> order_;  // the games in natural order
    std::size_t wasted_ = 0;
    PictureIndex pictures_;
    std::string lookFor_;
    std::vector<std::string> lookedFor_;  // every entry equal to lookFor_ ignoring case
};

// A scan in two steps, so that a large folder can be finished on another
// thread: the constructor finds and opens the folder and reads its first
// buffer; finish() reads the rest and sorts. Move it to the thread that finishes it.
class GameListing::Scan {
public:
    explicit Scan(const std::filesystem::path& directory, std::string_view lookFor = {});

    // The whole folder came in the first buffer: finish() reads no more and
    // costs little.
    bool small() const { return reader_.small(); }
    GameListing finish();

private:
    class Sorter;

    FolderReader reader_;
    std::string lookFor_;
};

}  // namespace vdz
