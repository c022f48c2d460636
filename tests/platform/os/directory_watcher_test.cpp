// The watch on a game folder: names that come, go or are renamed, and the
// folder itself going or coming.
#include "platform/os/directory_watcher.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace vdz {
namespace {

namespace fs = std::filesystem;

using Event = DirectoryWatcher::Event;
using Kind = DirectoryWatcher::Event::Kind;

// The events that come within a few seconds, until `enough` says so.
std::vector<Event> eventsUntil(DirectoryWatcher& watcher, const std::function<bool(const std::vector<Event>&)>& enough)
{
    // The list grows over several reads, and `enough` judges all of it, not just the latest batch.
    std::vector<Event> events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // `enough` is asked before the first wait, so it must cope with an empty list. When the five
    // seconds run out, whatever has come so far is returned, and the caller's own checks must
    // notice what is missing.
    while (!enough(events) && std::chrono::steady_clock::now() < deadline) {
        // Waits in slices of 100 ms so that the deadline is looked at in between. The result of
        // poll is not used: read() is also called after a slice without news, and must then return
        // nothing instead of blocking.
        pollfd ready{watcher.descriptor(), POLLIN, 0};
        ::poll(&ready, 1, 100);
        for (Event& event : watcher.read())
            events.push_back(std::move(event));
    }
    return events;
}

// Also passed to eventsUntil as its `enough`, to wait for a relist whatever else comes with it.
bool hasRelist(const std::vector<Event>& events)
{
    return std::any_of(events.begin(), events.end(), [](const Event& e) { return e.kind == Kind::Relist; });
}

TEST(DirectoryWatcher, TellsNamesThatAppearLeaveOrAreRenamed)
{
    test::TempDir dir;
    DirectoryWatcher watcher(dir.path());
    ASSERT_GE(watcher.descriptor(), 0);
    EXPECT_EQ(watcher.watched(), dir.path());

    dir.write("a.gcs");
    fs::create_directory(dir / "d.gcs");
    fs::rename(dir / "a.gcs", dir / "b.gcs");
    fs::remove(dir / "b.gcs");
    // This folder is not watched, so only one end of each move is seen: coming in reads as Added,
    // going out as Removed. Renamed needs both names inside the watched folder.
    test::TempDir elsewhere;
    elsewhere.write("in.gcs");
    fs::rename(elsewhere / "in.gcs", dir / "in.gcs");
    fs::rename(dir / "in.gcs", elsewhere / "out.gcs");

    const auto events = eventsUntil(watcher, [](const auto& e) { return e.size() >= 6; });
    const struct {
        Kind kind;
        const char* name;
        const char* newName;
        bool directory;
    } expected[] = {
        {Kind::Added, "a.gcs", "", false},        {Kind::Added, "d.gcs", "", true},
        {Kind::Renamed, "a.gcs", "b.gcs", false}, {Kind::Removed, "b.gcs", "", false},
        {Kind::Added, "in.gcs", "", false},       {Kind::Removed, "in.gcs", "", false},
    };
    // Stops on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].name, expected[i].name) << i;
        EXPECT_EQ(events[i].newName, expected[i].newName) << i;
        EXPECT_EQ(events[i].directory, expected[i].directory) << i;
    }
}

TEST(DirectoryWatcher, AsksForAFreshListingWhenTheFolderGoesOrComes)
{
    test::TempDir dir;
    // Wanted under another letter case, and three levels below what exists.
    DirectoryWatcher watcher(dir / "Outer/Inner/GAMES");
    EXPECT_TRUE(watcher.watched().empty());

    // The kernel queues its news before the call that made it returns.
    fs::create_directories(dir / "outer/inner");
    // Two of the three missing levels exist now, but not the wanted folder, so there is nothing to
    // list yet.
    EXPECT_FALSE(hasRelist(watcher.read()));
    EXPECT_TRUE(watcher.watched().empty());
    fs::create_directory(dir / "outer/inner/games");
    EXPECT_TRUE(hasRelist(eventsUntil(watcher, hasRelist)));
    EXPECT_EQ(watcher.watched(), dir / "outer/inner/games");

    // Once there, its names are told again.
    dir.write("outer/inner/games/new.gcs");
    const auto added = eventsUntil(watcher, [](const auto& e) { return !e.empty(); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].name, "new.gcs");

    fs::remove_all(dir / "outer/inner/games");
    EXPECT_TRUE(hasRelist(eventsUntil(watcher, hasRelist)));
    EXPECT_TRUE(watcher.watched().empty());

    // A parent moves away and a differently spelled path replaces it, with no read in between; the
    // watcher must end on the new one.
    fs::rename(dir / "outer/inner", dir / "outer/was-inner");
    fs::create_directories(dir / "outer/Inner/Games");
    EXPECT_TRUE(hasRelist(eventsUntil(watcher, hasRelist)));
    EXPECT_EQ(watcher.watched(), dir / "outer/Inner/Games");
}

}  // namespace
}  // namespace vdz
