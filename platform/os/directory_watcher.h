#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vdz {

// Tells what changed in one folder, from the kernel's notifications: names
// that appeared, left or were renamed. While the folder is missing it
// waits for it to appear; when the kernel cannot tell the changes (its queue
// overflowed) or the folder went or came back, it asks for a fresh listing.
class DirectoryWatcher {
public:
    struct Event {
        enum class Kind {
            Added,    // name appeared (created or moved in)
            Removed,  // name left (deleted or moved out)
            Renamed,  // name became newName within the folder
            Relist,   // list the folder afresh; no other event comes with it
        };
        Kind kind;
        std::string name;
        std::string newName;
        bool directory = false;  // the entry is a folder
    };

    // The folder is found as the listing finds it, matching every part
    // without regard to ASCII letter case.
    explicit DirectoryWatcher(const std::filesystem::path& directory);
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // Readable when events wait; -1 when the system gives no notifications.
    int descriptor() const { return fd_; }
    // The folder as spelt on disk while it is watched; empty while it is missing.
    const std::filesystem::path& watched() const { return watched_; }

    // Who finds the folder again when it went or came back: read() itself,
    // or its owner, which makes a fresh watcher where a lookup may wait.
    enum class Rewatch { Here, ByOwner };
    // The events that wait, without blocking; with Rewatch::ByOwner it never
    // touches the watched file system and asks for a fresh listing instead.
    std::vector<Event> read(Rewatch who = Rewatch::Here);

private:
    // Watches the folder if it exists, else the nearest folder above it.
    void rewatch();
    void unwatch(int& wd);

    std::filesystem::path wanted_;
    std::filesystem::path watched_;
    std::string awaitedName_;  // while missing: the part to appear in the folder above
    int fd_ = -1;
    int folderWd_ = -1;
    int aboveWd_ = -1;
};

}  // namespace vdz
