/*
 * Runs a CatalogSession against real files in temporary folders, with the test in the controller's
 * place. A test stores an options file, calls readPath(), then fillList(), and checks the game
 * directory, the pictures or the command that play() builds. The session asks for emulator tests
 * through testWanted(); the helpers answer them at once from the file itself. With busyOnce set
 * the first listing stays open until folder.wait(), and the session's verdict waits with it until
 * listed() is called.
 */
#include "catalog/collection/catalog_session.h"

#include "catalog/collection/game_names.h"
#include "options/emulator.h"
#include "options/launch_command.h"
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

// The emulator test the session asks for, answered as the catalog's
// controller answers it (there off the window's thread): true when the list
// is to be filled again.
bool answerTest(CatalogSession& session)
{
    bool refill = false;
    while (const std::optional<std::string> file = session.testWanted())
        refill = session.tested(Emulator::isEmulatorFile(*file));
    return refill;
}

// The path read, and the emulator test it asks for answered.
void readPath(CatalogSession& session, const fs::path& programDir)
{
    session.readPath(CatalogSession::readOptions(programDir));
    answerTest(session);
}

// A listing is in, and the emulator test it asks for answered.
bool listed(CatalogSession& session)
{
    // Called first, as a listing can be what makes the session want a test. On the return line
    // answerTest() stands on the left of || so that it runs even when refill is already true.
    const bool refill = session.listed();
    return answerTest(session) || refill;
}

class CatalogSessionTest : public ::testing::Test {
protected:
    // Stores the options file with this emulator path and switch string.
    void store(const std::string& path, const std::string& switches = " -stored") const
    {
        // Laid over empty bytes, not over the file on disk, so nothing of an earlier store() is
        // kept.
        test::writeBytes(programDir / "options.arv", OptionsFormat::overlay({}, test::defaultsRecord(path, switches)));
    }
    // Ends in a slash, as the session's gameDirectory() does: for games in /tmp/x it is
    // /tmp/x/Arvoline/, and a file name can be added directly.
    std::string gameDir() const { return (games.path() / "Arvoline").string() + "/"; }
    // The command Play starts: what it is refused first, then the place it is
    // given. As the catalog's Play, it waits for the listing and the test.
    std::optional<LaunchCommand> play(const std::string& game)
    {
        // Waiting does not by itself tell the session: a test with a busy listing sets
        // folder.onListed to call listed(), or the verdict would stay open.
        if (session.awaitingListing())
            folder.wait();
        answerTest(session);
        if (session.playRefusal().kind != ListHint::Kind::None)
            return std::nullopt;
        return LaunchCommand::build(session.place(), game, session.switchString());
    }
    // The picture the preview reads, found where the session says to look.
    std::optional<fs::path> pictureFor(const std::string& game) const
    {
        const CatalogSession::PictureSource source = session.pictureSource(game);
        return source.file(GameNames::pictureName(game));
    }

    test::TempDir programDir;
    test::TempDir games;
    test::ScannedFolder folder;
    // Bound to folder when built, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    CatalogSession session{folder};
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
        // Files are cleared for each case but the session is kept, so a read must also undo the
        // one before: the second case has to lose the directory the first one found.
        fs::remove_all(games.path() / "Arvoline");
        fs::remove(programDir / "options.arv");
        if (c.emulatorThere)
            games.write("Arvoline/ARVOLINE.EXE", "stand-in");
        if (c.storedPath)
            store(c.storedPath(gameDir()));

        readPath(session, programDir.path());
        session.readSwitches();
        // The directory keeps the spelling of the stored path. Only the first case expects one,
        // and it stored capitals, while the folder on disk is Arvoline.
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

    readPath(session, programDir.path());
    session.readSwitches();
    // The list's own listing is still being read: the test waits for it.
    EXPECT_EQ(folder.opened, 1);
    // The folder being read is told which file to look for, so one reading serves both the list
    // and the test.
    EXPECT_EQ(folder.lookFor(), "arvoline.exe");
    EXPECT_EQ(session.gameDirectory(), "");
    session.fillList();
    EXPECT_EQ(folder.opened, 1) << "the list shows the folder already being read";

    folder.wait();
    // fillList() had already taken this folder while the verdict was open, so a yes leaves the
    // list as it is; a no, in NoEmulatorInTheListedFolderEmptiesTheList, asks for a refill.
    EXPECT_FALSE(listed(session)) << "the list already shows the game directory";
    EXPECT_EQ(session.gameDirectory(), gameDir());
    EXPECT_FALSE(session.listIsStale());
}

TEST_F(CatalogSessionTest, PlayDecidesAnEmulatorTestThatStillWaits)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    store(gameDir() + "arvoline.exe", " -JOY -int  60");
    folder.busyOnce = true;
    folder.onListed = [this] { listed(session); };
    readPath(session, programDir.path());
    session.readSwitches();
    session.fillList();
    EXPECT_EQ(session.gameDirectory(), "");

    const std::optional<LaunchCommand> played = play("Game One.gcs");
    ASSERT_TRUE(played);
    const LaunchCommand& command = *played;
    EXPECT_EQ(command.program, gameDir() + "arvoline.exe");
    // The game comes first, then the switches split at blanks; the leading blank and the double
    // one in " -JOY -int  60" give no empty arguments.
    EXPECT_EQ(command.arguments, (std::vector<std::string>{"Game One.gcs", "-JOY", "-int", "60"}));
    EXPECT_FALSE(folder.busy());
}

TEST_F(CatalogSessionTest, NoEmulatorInTheListedFolderEmptiesTheList)
{
    games.write("Arvoline/GAME.GCS");
    store(gameDir() + "arvoline.exe");
    folder.busyOnce = true;
    readPath(session, programDir.path());
    session.fillList();

    folder.wait();
    EXPECT_TRUE(listed(session)) << "the list must be filled again, from no folder";
    EXPECT_EQ(session.gameDirectory(), "");
}

// While the folder does not answer, the emulator path the session had stays
// good, and only that: a path one folder further down is not taken unverified.
TEST_F(CatalogSessionTest, WhileTheEmulatorTestDoesNotAnswerOnlyTheKnownEmulatorStays)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    store(gameDir() + "arvoline.exe");
    // This answered read makes the emulator known; without it there would be nothing for the first
    // case to keep.
    readPath(session, programDir.path());
    session.fillList();
    ASSERT_EQ(session.gameDirectory(), gameDir());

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
        // The session's own readPath(), not the helper, which would answer the test at once.
        session.readPath(CatalogSession::readOptions(programDir.path()));
        // No answer in time.
        ASSERT_TRUE(session.testWanted()) << c.what;
        // Empty means no answer, which is not the same as false, the answer for a file that is no
        // emulator.
        session.tested(std::nullopt);
        EXPECT_EQ(session.gameDirectory(), c.gameDirectory) << c.what;
    }
}

TEST_F(CatalogSessionTest, PicturesComeFromTheListedFolderOrTheCurrentGameDirectory)
{
    games.write("Arvoline/arvoline.exe", "stand-in");
    games.write("Arvoline/Sea Wolf.gcs");
    // For Sea Wolf.gcs the picture is the first six characters, Sea Wo, followed by 00.bmp, found
    // whatever its case. The two folders spell theirs differently, so the path shows which one was
    // searched.
    games.write("Arvoline/sea wo00.bmp");
    games.write("Other/arvoline.exe", "stand-in");
    games.write("Other/SEA WO00.BMP");
    store(gameDir() + "arvoline.exe");
    readPath(session, programDir.path());
    session.fillList();
    EXPECT_EQ(pictureFor("Sea Wolf.gcs"), games.path() / "Arvoline" / "sea wo00.bmp");
    EXPECT_EQ(pictureFor("Tank.gcs"), std::nullopt);

    // The Options dialog stored another emulator; until the list follows, the
    // pictures are those of the new game directory.
    store((games.path() / "Other" / "arvoline.exe").string());
    // No fillList() yet: the game directory moves to Other while the folder listed is still
    // Arvoline, which is what makes the list stale.
    readPath(session, programDir.path());
    EXPECT_TRUE(session.listIsStale());
    EXPECT_EQ(pictureFor("Sea Wolf.gcs"), games.path() / "Other" / "SEA WO00.BMP");
    session.fillList();
    EXPECT_FALSE(session.listIsStale());
    EXPECT_EQ(folder.directory(), (games.path() / "Other").string() + "/");
}

// The session's state as the window sees it.
enum class State { NoOptions, NotEmulator, Testing, Ready };
State stateOf(const CatalogSession& session)
{
    if (!session.optionsFound().opened)
        return State::NoOptions;
    // Asked before gameDirectory(), which is also empty while a verdict is open; the other way
    // round Testing would be reported as NotEmulator.
    if (session.awaitingListing())
        return State::Testing;
    return session.gameDirectory().empty() ? State::NotEmulator : State::Ready;
}

TEST_F(CatalogSessionTest, EachReadOfThePathEndsInOneStateThatTheListingMayDecide)
{
    const struct {
        const char* what;
        std::function<void()> setUp;
        bool largeFolder;  // its listing is still read after readPath()
        State afterRead;
        State afterListing;
        bool opened;
        bool empty;
    } cases[] = {
        {"an options file that cannot be opened", [&] { fs::create_directory(programDir / "options.arv"); }, false,
         State::NoOptions, State::NoOptions, false, false},
        {"no options file yet", [] {}, false, State::NotEmulator, State::NotEmulator, true, true},
        {"another program", [&] { store(gameDir() + "other.exe"); }, false, State::NotEmulator, State::NotEmulator,
         true, false},
        {"the emulator", [&] { store(gameDir() + "arvoline.exe"); }, false, State::Ready, State::Ready, true, false},
        {"the emulator, its folder read at length", [&] { store(gameDir() + "arvoline.exe"); }, true, State::Testing,
         State::Ready, true, false},
        {"its name, no emulator there, the folder read at length",
         [&] {
             store(gameDir() + "arvoline.exe");
             fs::remove(games / "Arvoline/arvoline.exe");
         },
         true, State::Testing, State::NotEmulator, true, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(programDir / "options.arv");
        fs::remove_all(games / "Arvoline");
        games.write("Arvoline/arvoline.exe", "stand-in");
        // Runs after the folder and its emulator are made anew, so that a case can take the
        // emulator away again.
        c.setUp();
        // A new folder and session for each case, so none starts from an earlier verdict. The name
        // hides the helper listed(), hence vdz::listed() below.
        test::ScannedFolder listed;
        listed.busyOnce = c.largeFolder;
        CatalogSession fresh(listed);

        readPath(fresh, programDir.path());
        fresh.readSwitches();
        EXPECT_EQ(stateOf(fresh), c.afterRead) << c.what;
        EXPECT_EQ(fresh.optionsFound().opened, c.opened) << c.what;
        // A missing file counts as opened and empty, which is why that case ends in NotEmulator
        // and not in NoOptions.
        EXPECT_EQ(fresh.optionsFound().empty, c.empty) << c.what;
        EXPECT_EQ(fresh.optionsFound().location, programDir / "options.arv") << c.what;
        EXPECT_EQ(fresh.optionsFound().error.empty(), c.opened) << c.what;
        // Play's place names the game directory, and only that.
        EXPECT_EQ(fresh.place().folder, fresh.gameDirectory()) << c.what;

        fresh.fillList();
        listed.wait();
        vdz::listed(fresh);
        EXPECT_EQ(stateOf(fresh), c.afterListing) << c.what;
        EXPECT_EQ(fresh.place().folder, fresh.gameDirectory()) << c.what;
    }
}

TEST_F(CatalogSessionTest, PlayTakesTheEmulatorAsTheListFoundItOnDisk)
{
    games.write("Arvoline/ArvoLine.Exe", "stand-in");
    games.write("Arvoline/Tank.gcs");
    const std::string stored = ascii::toUpper(gameDir() + "arvoline.exe");
    store(stored, " -JOY");
    readPath(session, programDir.path());
    session.readSwitches();
    session.fillList();
    ASSERT_EQ(session.gameDirectory(), ascii::toUpper(gameDir()));

    const EmulatorPlace place = session.place();
    EXPECT_EQ(place.storedPath, stored);
    EXPECT_EQ(place.folder, ascii::toUpper(gameDir()));
    EXPECT_EQ(place.spelt, folder.listing().directory());
    EXPECT_EQ(place.program, std::optional<std::string>("ArvoLine.Exe"));

    const std::optional<LaunchCommand> command = play("Tank.gcs");
    ASSERT_TRUE(command);
    // Built from the names found on disk, since the stored capitals name no file where case
    // counts.
    EXPECT_EQ(command->program, (folder.listing().directory() / "ArvoLine.Exe").string());
    EXPECT_EQ(command->workingDirectory, folder.listing().directory().string());
    EXPECT_EQ(command->arguments, (std::vector<std::string>{"Tank.gcs", "-JOY"}));
    // canonical() throws for a path that does not exist, so this also proves the working directory
    // is real.
    EXPECT_EQ(fs::canonical(command->workingDirectory), fs::canonical(games / "Arvoline"));
}

}  // namespace
}  // namespace vdz
