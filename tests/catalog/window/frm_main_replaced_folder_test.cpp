// The list follows the folder at the game directory's path, not the folder it
// first watched: the folder above renamed and a new one made in its place, or
// a file system mounted over it.
#include "catalog_fixture.h"

#include <QTest>

#include "platform/os/ascii.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

class ReplacedFolder : public CatalogFixture {
protected:
    // SHARED.GCS is selected because the replacing folders hold a game of that name too, so the
    // tests can see the selection outlast the change.
    void start()
    {
        games_ = root_ / "Share" / "Games";
        for (const char* game : {"OLDONLY.GCS", "SHARED.GCS"})
            root_.write(std::string("Share/Games/") + game);
        storeOptions(installEmulator(games_));
        openWindow();
        ASSERT_EQ(shownGames(), QStringList({"OLDONLY.GCS", "SHARED.GCS"}));
        clickRow(1);
        ASSERT_EQ(selectedGame(), QStringLiteral("SHARED.GCS"));
    }
    // Play's program and game.
    std::pair<std::string, std::string> played()
    {
        starter_.commands.clear();
        QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
        settle();
        if (starter_.commands.size() != 1)
            return {};
        // The first argument is the game only while one is selected; with none it would be a
        // switch.
        return {starter_.commands[0].program, starter_.commands[0].arguments.at(0)};
    }
    fs::path games_;
};

TEST_F(ReplacedFolder, TheFolderAboveRenamedAndANewOneMadeInItsPlaceIsListed)
{
    start();
    // The old game folder goes along unchanged under Share.old, so nothing happens inside it; only
    // the path now leads elsewhere.
    fs::rename(root_ / "Share", root_ / "Share.old");
    for (const char* game : {"NEWONLY.GCS", "SHARED.GCS"})
        root_.write(std::string("Share/Games/") + game);
    installEmulator(games_);

    ASSERT_TRUE(eventually([&] {
        return shownGames() == QStringList({"NEWONLY.GCS", "SHARED.GCS"});
    })) << shownGames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(selectedGame(), QStringLiteral("SHARED.GCS"));
    EXPECT_EQ(played(), std::make_pair((games_ / "arvoline.exe").string(), std::string("SHARED.GCS")));
}

TEST_F(ReplacedFolder, AFileSystemMountedOverTheFolderIsListed)
{
    start();
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    ASSERT_EQ(::mount("tmpfs", games_.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    // Takes the mount away on an early return from a failed ASSERT as well. MNT_DETACH lets it go
    // even while files there are in use.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{games_};
    // The mount hides the games written before, and the same paths now lead into it.
    for (const char* game : {"MOUNTED.GCS", "SHARED.GCS"})
        root_.write(std::string("Share/Games/") + game);
    installEmulator(games_);

    ASSERT_TRUE(eventually([&] {
        return shownGames() == QStringList({"MOUNTED.GCS", "SHARED.GCS"});
    })) << shownGames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(selectedGame(), QStringLiteral("SHARED.GCS"));
    // The window must go first: unmount's destructor runs at the end of the test, and the window
    // would otherwise see its folder change once more.
    window_.reset();
}

}  // namespace
}  // namespace vdz::test
