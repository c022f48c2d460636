/*
 * Checks the text that the empty game list shows in place of rows, first as built from plain
 * values by ListHint and HintText, then as seen in a catalog window whose folders and options file
 * are prepared on disk. The same two emulator messages serve both the list and a refused Play.
 * Most window tests arrange the disk before the window opens; one removes the game folder under an
 * open window and waits for the hint to follow.
 */
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"
#include "ordinary_user.h"
#include "stand_in.h"

#include <QTest>

#include <cerrno>
#include <fstream>

#include "catalog/collection/list_hint.h"
#include "catalog/control/hint_text.h"
#include "platform/os/ascii.h"

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

const std::string kNoEmulator = "No emulator chosen yet.\nChoose arvoline.exe in Options (Ctrl+O).";
const std::string kNotEmulator =
    "The Game Path in Options is not the emulator.\nChoose arvoline.exe in Options (Ctrl+O).";

TEST(ListHint, SaysWhatToDoForEachReasonTheListIsEmpty)
{
    // readError is an errno value, with 0 for none, and its system text ends the message: EACCES
    // gives "Permission denied". While reading is still going on the hint stays empty, even though
    // an emulator is stored.
    const struct {
        const char* what;
        std::string storedPath;
        std::string gameDirectory;
        bool reading;
        int readError;
        std::string expected;
    } cases[] = {
        {"nothing stored", "", "", false, 0, kNoEmulator},
        {"a path that is no emulator", "/GAMES/NOTEMU.EXE", "", false, 0, kNotEmulator},
        {"no games there", "/GAMES/ARVOLINE.EXE", "/GAMES/", false, 0,
         "No games (*.gcs) in /GAMES/.\nPut the games beside arvoline.exe."},
        {"a folder that cannot be read", "/GAMES/ARVOLINE.EXE", "/GAMES/", false, EACCES,
         "The game folder /GAMES/ cannot be read: Permission denied."},
        {"still reading", "/GAMES/ARVOLINE.EXE", "", true, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            HintText::of(ListHint::emptyList(c.storedPath, c.gameDirectory, c.reading, c.readError)).toStdString(),
            c.expected)
            << c.what;
}

TEST(ListHint, PlayIsRefusedOnlyWithoutAnEmulator)
{
    // An empty text means that there is no objection to playing.
    const auto play = [](const std::string& storedPath, const std::string& gameDirectory) {
        return HintText::of(ListHint::play(storedPath, gameDirectory)).toStdString();
    };
    EXPECT_EQ(play("", ""), kNoEmulator);
    EXPECT_EQ(play("/X/NOTEMU.EXE", ""), kNotEmulator);
    EXPECT_EQ(play("/X/ARVOLINE.EXE", "/X/"), "");
}

class EmptyList : public CatalogFixture {
public:
    QString hint() const { return list().placeholderText(); }
};

TEST_F(EmptyList, FirstStartCancelledSaysToChooseTheEmulatorAndPlaySaysSoToo)
{
    ModalDialogWatcher watcher;  // cancels the first-start Options
    loadWindow();
    // The options file, read again once Options has closed, answers off the window's thread.
    settle();
    ASSERT_TRUE(shownGames().isEmpty());
    EXPECT_EQ(hint(), QString::fromStdString(kNoEmulator));
    EXPECT_EQ(list().accessibleDescription(), hint());

    // Drops earlier messages so that the comparison below sees just the one from Play.
    messages_.texts.clear();
    button("cmdPlay").click();
    EXPECT_TRUE(starter_.commands.empty());
    EXPECT_EQ(messages_.texts, QStringList{QString::fromStdString(kNoEmulator)});
}

TEST_F(EmptyList, AGarbageOptionsFileSaysToChooseTheEmulator)
{
    addFiles({"PACMAN.GCS"});
    // The length is given because the bytes hold zeros, at which a plain C string would end: 4 + 7
    // + 2 = 13.
    std::ofstream(programDir_ / "options.arv", std::ios::binary) << std::string("\x07\x00\x00\x00garbage\xff\xfe", 13);
    loadWindow();
    ASSERT_TRUE(shownGames().isEmpty());
    // Either text is accepted, since the test does not fix whether a path is read out of the
    // garbage.
    EXPECT_TRUE(hint() == QString::fromStdString(kNoEmulator) || hint() == QString::fromStdString(kNotEmulator))
        << hint().toStdString();
}

// The folder as it is spelt on disk, though the options file keeps it in upper case.
TEST_F(EmptyList, AFolderWithoutGamesSaysSoAsItIsSpeltOnDisk)
{
    const std::string emulator = installEmulator(gameDir_);
    storeOptions(emulator);
    openWindow();
    const std::string folder = (gameDir_ / "").string();
    // The file name arvoline.exe has 12 characters, so cutting them leaves the folder with its
    // closing slash: /X/ARVOLINE.EXE becomes /X/. If both spellings were equal, the hint could not
    // show which one was used.
    ASSERT_NE(folder, emulator.substr(0, emulator.size() - 12)) << "the stored path is not in upper case";
    EXPECT_EQ(hint(),
              QString::fromStdString("No games (*.gcs) in " + folder + ".\nPut the games beside arvoline.exe."));
}

TEST_F(EmptyList, AGameFolderThatWentSaysWhyItCannotBeRead)
{
    addFiles({"PACMAN.GCS"});
    const std::string emulator = installEmulator(gameDir_);
    storeOptions(emulator);
    openWindow();
    ASSERT_EQ(shownGames().size(), 1);

    fs::remove_all(gameDir_);
    // The list may empty before the hint is set, so both are waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownGames().isEmpty() && !hint().isEmpty(); }, 10000));
    const std::string folder = emulator.substr(0, emulator.size() - 12);
    EXPECT_EQ(hint(),
              QString::fromStdString("The game folder " + folder + " cannot be read: No such file or directory."));
}

TEST_F(EmptyList, AnUnreadableGameFolderSaysWhy)
{
    addFiles({"PACMAN.GCS"});
    // Spelt as stored, the emulator is found without reading its folder.
    StandIn::install(gameDir_, "ARVOLINE.EXE");
    const std::string emulator = ascii::toUpper((gameDir_ / "ARVOLINE.EXE").string());
    storeOptions(emulator);
    asOrdinaryUser(
        [&] {
            // Without the read bit the folder cannot be listed, while the execute bit still lets
            // the emulator be reached by name. Root would pass the permission check and list it
            // anyway, hence the ordinary user.
            fs::permissions(gameDir_, fs::perms::owner_write | fs::perms::owner_exec);
            openWindow();
            fs::permissions(gameDir_, fs::perms::owner_all);
            const std::string folder = emulator.substr(0, emulator.size() - 12);
            EXPECT_EQ(hint().toStdString(), "The game folder " + folder + " cannot be read: Permission denied.");
        },
        {root_.path()});
}

}  // namespace
}  // namespace vdz::test
