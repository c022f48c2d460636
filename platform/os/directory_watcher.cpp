#include "platform/os/directory_watcher.h"

#include "platform/os/ascii.h"
#include "platform/os/path_resolver.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

namespace vdz {

namespace fs = std::filesystem;

namespace {

// Only the folder's own events: asking for events of the files in it (such as
// their writes) makes the kernel mark every name it holds in memory, which
// takes milliseconds in a large folder.
constexpr std::uint32_t kFolderMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Above a missing folder only its own name matters, and the folder above going.
constexpr std::uint32_t kAboveMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

DirectoryWatcher::DirectoryWatcher(const fs::path& directory)
    : wanted_(directory), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    rewatch();
}

DirectoryWatcher::~DirectoryWatcher()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void DirectoryWatcher::unwatch(int& wd)
{
    if (wd >= 0)
        ::inotify_rm_watch(fd_, wd);
    wd = -1;
}

void DirectoryWatcher::rewatch()
{
    unwatch(folderWd_);
    unwatch(aboveWd_);
    watched_.clear();
    awaitedName_.clear();
    if (fd_ < 0 || wanted_.empty())
        return;
    if (const auto found = PathResolver::resolve(wanted_); found && isDirectory(*found)) {
        folderWd_ = ::inotify_add_watch(fd_, found->c_str(), kFolderMask);
        if (folderWd_ >= 0) {
            watched_ = *found;
            return;
        }
    }
    // The nearest folder above that exists, part by part as the resolver goes.
    fs::path at = wanted_.has_root_directory() ? wanted_.root_path() : fs::path(".");
    for (const fs::path& part : wanted_.relative_path()) {
        const std::string name = part.native();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            at /= part;
            continue;
        }
        const std::optional<std::string> found = PathResolver::findEntry(at, name);
        if (!found || !isDirectory(at / *found)) {
            awaitedName_ = name;
            break;
        }
        at /= *found;
    }
    if (awaitedName_.empty())
        return;  // it is there after all, but cannot be watched
    aboveWd_ = ::inotify_add_watch(fd_, at.c_str(), kAboveMask);
}

std::vector<DirectoryWatcher::Event> DirectoryWatcher::read(Rewatch who)
{
    std::vector<Event> events;
    if (fd_ < 0)
        return events;
    bool relist = false;
    bool folderGone = false;
    bool aboveChanged = false;
    // Moves out of the folder by cookie, until their move in shows a rename.
    std::vector<std::pair<std::uint32_t, std::size_t>> movedFrom;

    alignas(inotify_event) char buffer[16384];
    ssize_t got;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? std::string(event->name, ::strnlen(event->name, event->len)) : "";
            if (event->mask & IN_Q_OVERFLOW) {
                relist = true;
                continue;
            }
            if (event->wd == aboveWd_ && aboveWd_ >= 0) {
                if ((event->mask & kGone) || ascii::iequals(name, awaitedName_))
                    aboveChanged = true;
                continue;
            }
            if (event->wd != folderWd_ || folderWd_ < 0)
                continue;  // a watch given up already
            if (event->mask & kGone) {
                folderGone = true;
                continue;
            }
            const bool directory = event->mask & IN_ISDIR;
            if (event->mask & IN_MOVED_TO) {
                const auto from = std::find_if(movedFrom.begin(), movedFrom.end(),
                                               [&](const auto& m) { return m.first == event->cookie; });
                if (from != movedFrom.end()) {
                    Event& rename = events[from->second];
                    rename.kind = Event::Kind::Renamed;
                    rename.newName = name;
                    movedFrom.erase(from);
                } else {
                    events.push_back({Event::Kind::Added, name, {}, directory});
                }
            } else if (event->mask & IN_CREATE) {
                events.push_back({Event::Kind::Added, name, {}, directory});
            } else if (event->mask & IN_MOVED_FROM) {
                movedFrom.emplace_back(event->cookie, events.size());
                events.push_back({Event::Kind::Removed, name, {}, directory});
            } else if (event->mask & IN_DELETE) {
                events.push_back({Event::Kind::Removed, name, {}, directory});
            }
        }
    }
    if ((folderGone || aboveChanged) && who == Rewatch::ByOwner) {
        relist = true;
    } else if (folderGone || aboveChanged) {
        rewatch();
        // Gone: whatever is there now is listed afresh; came back: likewise.
        relist = relist || folderGone || !watched_.empty();
    }
    if (relist)
        return {Event{Event::Kind::Relist, {}, {}, false}};
    return events;
}

}  // namespace vdz
