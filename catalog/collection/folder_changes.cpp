/*
 * Turns raw folder notifications into batches that can be applied without touching the disk. The
 * gatherer's worker runs gather() before it takes the queue's lock, so a slow stat never holds up
 * the window's thread, then joins the result to the queue with append(). Order matters throughout,
 * since each change is applied to the listing the earlier ones left.
 */
#include "catalog/collection/folder_changes.h"

#include "platform/os/path_resolver.h"

#include <algorithm>

namespace vdz {

namespace {

using Kind = FolderChanges::Change::Kind;

// Looks at the name that is there now: only games and pictures are worth a stat.
void lookAt(FolderChanges::Change& change, const std::filesystem::path& directory, const std::string& name)
{
    change.appeared = GameNames::kindOf(name);
    if (change.appeared == GameNames::Kind::Other)
        return;
    // With no directory the stat is skipped and the name stays not ordinary, so the listing gives
    // it no row.
    change.ordinary = !directory.empty() && PathResolver::isOrdinaryFile(directory / name);
    if (change.appeared == GameNames::Kind::Game)
        change.sortKey = NaturalOrder::key(name, 0);
}

}  // namespace

FolderChanges FolderChanges::gather(const std::filesystem::path& directory,
                                    const std::vector<DirectoryWatcher::Event>& events)
{
    FolderChanges batch;
    for (const DirectoryWatcher::Event& event : events) {
        if (event.kind == DirectoryWatcher::Event::Kind::Relist) {
            // Added, Relist, Removed yields an empty list with the flag set: what came before is
            // dropped and what follows is not looked at.
            batch.changes_.clear();
            batch.relist_ = true;
            break;
        }
        // Folders are never games nor pictures, whatever their names.
        if (event.directory)
            continue;
        Change change;
        change.name = event.name;
        switch (event.kind) {
        case DirectoryWatcher::Event::Kind::Added:
            change.kind = Kind::Added;
            lookAt(change, directory, change.name);
            break;
        case DirectoryWatcher::Event::Kind::Removed:
            // Nothing is left to stat, so `appeared` stays Other.
            change.kind = Kind::Removed;
            break;
        case DirectoryWatcher::Event::Kind::Renamed:
            change.kind = Kind::Renamed;
            change.newName = event.newName;
            lookAt(change, directory, change.newName);
            break;
        case DirectoryWatcher::Event::Kind::Relist:
            break;
        }
        batch.changes_.push_back(std::move(change));
    }
    return batch;
}

void FolderChanges::append(FolderChanges&& later)
{
    // The fresh listing brings whatever came before it.
    if (later.relist_)
        changes_.clear();
    if (changes_.empty())
        changes_ = std::move(later.changes_);
    else
        std::move(later.changes_.begin(), later.changes_.end(), std::back_inserter(changes_));
    // Once set, the flag survives later appends.
    relist_ = relist_ || later.relist_;
}

std::size_t FolderChanges::gameChanges() const
{
    return static_cast<std::size_t>(std::count_if(changes_.begin(), changes_.end(), [](const Change& change) {
        // The old name counts too: a game renamed to a non-game name has `appeared` Other, yet its
        // row must go.
        return change.appeared == GameNames::Kind::Game || GameNames::kindOf(change.name) == GameNames::Kind::Game;
    }));
}

}  // namespace vdz
