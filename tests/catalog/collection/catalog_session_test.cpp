#include "catalog/collection/catalog_session.h"

#include "options/options_format.h"
#include "platform/os/ascii.h"

#include "file_bytes.h"
#include "sample_options.h"
#include "scanned_folder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vdz {
namespace {

namespace fs = std::filesystem;

class CatalogSessionTest : public ::testing::Test {
protected:
    // Stores the options file with this emulator path and switch string.
    void store(const std::string& path, const std::string& switches = " -stored") const
    {
        test::writeBytes(programDir / "options.arv", OptionsFormat::overlay({}, test::defaultsRecord(path, switches)));
    }
    std::string gameDir() const { return (games.path() / "Arvoline").string() + "/"; }

    test::TempDir programDir;
    test::TempDir games;
    test::ScannedFolder folder;
    CatalogSession session{folder, programDir.path()};
};

TEST_F(CatalogSessionTest, StoredPathGivesTheGameDirectoryWhereTheEmulatorIs)
{
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> storedPath;  // empty: no options file
        bool emulatorThere;
        bool gameDirectory;  // the emulator's folder, else empty
        const char* switches;
    } cases[] = {
        {"the emulator, stored upper-cased",
         [](const std::string& dir) { return ascii::toUpper(dir + "arvoline.exe"); }, true, true, " -stored"},
        {"the emulator's name, no emulator there", [](const std::string& dir) { return dir + "arvoline.exe"; }, false,
         false, " -stored"},
        {"another program", [](const std::string& dir) { return dir + "other.exe"; }, true, false, " -stored"},
        {"a relative path", [](const std::string&) { return std::string("Arvoline/arvoline.exe"); }, true, false,
         " -stored"},
        {"no options file", nullptr, true, false, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(games.path() / "Arvoline");
        fs::remove(programDir / "options.arv");
        if (c.emulatorThere)
            games.write("Arvoline/ARVOLINE.EXE", "stand-in");
        if (c.storedPath)
            store(c.storedPath(gameDir()));

        session.readPath();
        session.readSwitches();
        EXPECT_EQ(session.gameDirectory(), c.gameDirectory ? ascii::toUpper(gameDir()) : "") << c.name;
        EXPECT_EQ(session.switchString(), c.switches) << c.name;
    }
}

TEST_F(CatalogSessionTest, TheFirstListingOfALargeFolderAnswersTheEmulatorTest)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    games.write("Arvoline/GAME.GCS");
    store(gameDir() + "arvoline.exe");
    folder.busyOnce = true;

    session.readPath();
    session.readSwitches();
    // The list's own listing is still being read: the test waits for it.
    EXPECT_EQ(folder.opened, 1);
    EXPECT_EQ(folder.lookFor(), "arvoline.exe");
    EXPECT_EQ(session.gameDirectory(), "");
    session.fillList();
    EXPECT_EQ(folder.opened, 1) << "the list shows the folder already being read";

    folder.wait();
    EXPECT_FALSE(session.listed()) << "the list already shows the game directory";
    EXPECT_EQ(session.gameDirectory(), gameDir());
    EXPECT_FALSE(session.listIsStale());
}

TEST_F(CatalogSessionTest, PlayDecidesAnEmulatorTestThatStillWaits)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    store(gameDir() + "arvoline.exe", " -JOY -int  60");
    folder.busyOnce = true;
    folder.onListed = [this] { session.listed(); };
    session.readPath();
    session.readSwitches();
    session.fillList();
    EXPECT_EQ(session.gameDirectory(), "");

    const LaunchCommand command = session.launchCommand("Game One.gcs");
    EXPECT_EQ(command.program, gameDir() + "arvoline.exe");
    EXPECT_EQ(command.arguments, (std::vector<std::string>{"Game One.gcs", "-JOY", "-int", "60"}));
    EXPECT_FALSE(folder.busy());
}

TEST_F(CatalogSessionTest, NoEmulatorInTheListedFolderEmptiesTheList)
{
    games.write("Arvoline/GAME.GCS");
    store(gameDir() + "arvoline.exe");
    folder.busyOnce = true;
    session.readPath();
    session.fillList();

    folder.wait();
    EXPECT_TRUE(session.listed()) << "the list must be filled again, from no folder";
    EXPECT_EQ(session.gameDirectory(), "");
}

// While the folder does not answer, the emulator path the session had stays
// good, and only that: a path one folder further down is not taken unverified.
TEST_F(CatalogSessionTest, WhileTheEmulatorTestDoesNotAnswerOnlyTheKnownEmulatorStays)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    store(gameDir() + "arvoline.exe");
    session.readPath();
    session.fillList();
    ASSERT_EQ(session.gameDirectory(), gameDir());

    session.setEmulatorTest([](const std::string&) { return std::optional<bool>(); });
    const struct {
        const char* what;
        std::string storedPath;
        std::string gameDirectory;
    } cases[] = {
        {"the same emulator", gameDir() + "arvoline.exe", gameDir()},
        {"an emulator in a folder below it", gameDir() + "Sub/arvoline.exe", ""},
    };
    for (const auto& c : cases) {
        store(c.storedPath);
        session.readPath();
        EXPECT_EQ(session.gameDirectory(), c.gameDirectory) << c.what;
    }
}

TEST_F(CatalogSessionTest, PicturesComeFromTheListedFolderOrTheCurrentGameDirectory)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    games.write("Arvoline/Sea Wolf.gcs");
    games.write("Arvoline/sea wo00.bmp");
    games.write("Other/arvoline.exe", "stand-in");
    games.write("Other/SEA WO00.BMP");
    store(gameDir() + "arvoline.exe");
    session.readPath();
    session.fillList();
    EXPECT_EQ(session.pictureFor("Sea Wolf.gcs"), games.path() / "Arvoline" / "sea wo00.bmp");
    EXPECT_EQ(session.pictureFor("Tank.gcs"), std::nullopt);

    // The Options dialog stored another emulator; until the list follows, the
    // pictures are those of the new game directory.
    store((games.path() / "Other" / "arvoline.exe").string());
    session.readPath();
    EXPECT_TRUE(session.listIsStale());
    EXPECT_EQ(session.pictureFor("Sea Wolf.gcs"), games.path() / "Other" / "SEA WO00.BMP");
    session.fillList();
    EXPECT_FALSE(session.listIsStale());
    EXPECT_EQ(folder.directory(), (games.path() / "Other").string() + "/");
}

}  // namespace
}  // namespace vdz
