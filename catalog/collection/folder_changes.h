#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/collection/game_names.h"
#include "catalog/collection/natural_order.h"
#include "platform/os/directory_watcher.h"

namespace vdz {

// One batch of changes in the game folder, each already looked at where the
// notifications were read: what the names are, whether the one that appeared
// is an ordinary file, and where a game of that name sorts. Applying it
// (GameListing::apply) touches no file system, so the window's thread can.
class FolderChanges {
public:
    struct Change {
        enum class Kind { Added, Removed, Renamed };
        Kind kind = Kind::Added;
        std::string name;     // what appeared (Added) or left (Removed, Renamed)
        std::string newName;  // a rename's new name
        // Of the name that is there now (name when added, newName when renamed).
        GameNames::Kind appeared = GameNames::Kind::Other;
        bool ordinary = false;        // an ordinary file when it was looked at
        NaturalOrder::Key sortKey{};  // a game's key; its index is unused
    };

    // The notifications of the watched folder made into changes; stats the
    // names that appeared as games or pictures, so call it off the window's thread.
    static FolderChanges gather(const std::filesystem::path& directory,
                                const std::vector<DirectoryWatcher::Event>& events);

    // A batch that asks for a fresh listing.
    static FolderChanges relisting()
    {
        FolderChanges batch;
        batch.relist_ = true;
        return batch;
    }

    // Takes the later batch's changes after these, in order (none with a relist).
    void append(FolderChanges&& later);

    const std::vector<Change>& changes() const { return changes_; }
    // The system lost count, or the folder went or came back: list it afresh.
    // No changes come with it: the fresh listing holds them.
    bool relist() const { return relist_; }
    bool empty() const { return changes_.empty() && !relist_; }
    // How many changes may touch a game's row.
    std::size_t gameChanges() const;

private:
    std::vector<Change> changes_;
    bool relist_ = false;
};

}  // namespace vdz
