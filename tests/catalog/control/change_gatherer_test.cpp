// The folder's changes are gathered on a worker: what the window's thread
// does not take at once waits whole, in order, and a stopped gatherer hands
// over nothing more.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "catalog/control/change_gatherer.h"
#include "platform/os/directory_watcher.h"
#include "temp_dir.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;
using Change = FolderChanges::Change;

struct Gathered {
    int batches = 0;
    std::vector<Change> changes;
};

TEST(ChangeGatherer, ChangesMadeWhileTheWindowIsBusyComeAsOneBatchInOrderAndLookedAt)
{
    TempDir dir;
    dir.write("Game 0.gcs");
    ChangeGatherer gatherer(std::make_unique<DirectoryWatcher>(dir.path()), dir.path(), nullptr);
    ASSERT_TRUE(gatherer.following());
    Gathered got;
    QObject::connect(&gatherer, &ChangeGatherer::arrived, [&](const FolderChanges& batch) {
        ++got.batches;
        got.changes.insert(got.changes.end(), batch.changes().begin(), batch.changes().end());
    });

    // The window's thread takes nothing meanwhile.
    for (int i = 1; i <= 50; ++i)
        fs::rename(dir / ("Game " + std::to_string(i - 1) + ".gcs"), dir / ("Game " + std::to_string(i) + ".gcs"));
    fs::create_directory(dir / "folder.gcs");
    dir.write("GAME 500.BMP");
    dir.write("notes.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(got.batches, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(got.batches, 1);

    // The folder is no game; each change as it came, the names that appeared looked at.
    ASSERT_EQ(got.changes.size(), 52u);
    for (int i = 1; i <= 50; ++i) {
        const Change& change = got.changes[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(change.kind, Change::Kind::Renamed);
        EXPECT_EQ(change.newName, "Game " + std::to_string(i) + ".gcs");
        EXPECT_EQ(change.appeared, GameNames::Kind::Game);
        // The others may have been renamed on before they were looked at.
        if (i == 50) {
            EXPECT_TRUE(change.ordinary);
        }
    }
    EXPECT_EQ(got.changes[50].appeared, GameNames::Kind::Picture);
    EXPECT_TRUE(got.changes[50].ordinary);
    EXPECT_EQ(got.changes[51].appeared, GameNames::Kind::Other);
    EXPECT_FALSE(got.changes[51].ordinary);

    // Stopped: what was queued and what comes later are dropped.
    dir.write("Late.gcs");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    gatherer.stop();
    dir.write("Later.gcs");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QCoreApplication::processEvents();
    EXPECT_EQ(got.batches, 1);
    EXPECT_TRUE(gatherer.following());
}

TEST(ChangeGatherer, AFolderThatGoesAsksForAFreshListingAndEndsTheBatches)
{
    TempDir dir;
    fs::create_directory(dir / "Games");
    ChangeGatherer gatherer(std::make_unique<DirectoryWatcher>(dir / "Games"), dir / "Games", nullptr);
    std::vector<bool> relists;
    QObject::connect(&gatherer, &ChangeGatherer::arrived, [&](const FolderChanges& batch) {
        relists.push_back(batch.relist());
        // The fresh listing holds what came before it.
        EXPECT_TRUE(batch.changes().empty());
    });
    dir.write("Games/Pacman.gcs");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fs::rename(dir / "Games", dir / "Gone");
    // Taken after the worker read both: one batch.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relists.empty(); }, 5000));
    fs::create_directory(dir / "Games");
    fs::rename(dir / "Gone", dir / "Gone2");
    QTest::qWait(200);
    EXPECT_EQ(relists, std::vector<bool>({true}));
}

// The window's thread waits for news meanwhile: the game's removal and the
// folder's own, a few milliseconds apart, still come as one fresh listing, so
// the list is never told empty before it is told gone.
TEST(ChangeGatherer, AFolderRemovedWithItsGamesIsOneFreshListingEvenForAWindowThatWaits)
{
    TempDir dir;
    fs::create_directory(dir / "Games");
    dir.write("Games/Pacman.gcs");
    ChangeGatherer gatherer(std::make_unique<DirectoryWatcher>(dir / "Games"), dir / "Games", nullptr);
    std::vector<FolderChanges> got;
    // An event loop that takes each hand-back the moment it is posted.
    QEventLoop loop;
    QObject::connect(&gatherer, &ChangeGatherer::arrived, [&](const FolderChanges& batch) {
        got.push_back(batch);
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    std::thread remover([&] {
        fs::remove(dir / "Games/Pacman.gcs");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        fs::remove(dir / "Games");
    });
    loop.exec();
    remover.join();
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(got.front().relist());
    EXPECT_TRUE(got.front().changes().empty());
}

TEST(ChangeGatherer, MoreChangesThanTheSystemQueuesWhileTheWindowIsBusyAskForAFreshListing)
{
    TempDir dir;
    ChangeGatherer gatherer(std::make_unique<DirectoryWatcher>(dir.path()), dir.path(), nullptr);
    std::vector<FolderChanges> got;
    QObject::connect(&gatherer, &ChangeGatherer::arrived, [&](const FolderChanges& batch) { got.push_back(batch); });
    for (int i = 0; i < 17000; ++i)
        dir.write("note " + std::to_string(i) + ".txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QCoreApplication::processEvents();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got.front().relist());
    EXPECT_TRUE(got.front().changes().empty());
}

}  // namespace
}  // namespace vdz::test
