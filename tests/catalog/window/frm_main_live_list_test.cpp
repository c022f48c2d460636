// The game list follows its folder while the window is open, and a large
// folder is listed beside the window instead of before it.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "picture_bytes.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QTest>

#include "catalog/control/game_list_model.h"
#include "platform/os/ascii.h"

#include <cstdio>
#include <functional>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

// The nine arguments Play passes whether or not a game is selected. A game's name goes before
// them, so played() can tell from the number of arguments if one was passed.
const std::vector<std::string> kSwitchArgs = {"-NOJOY",    "-RX",   "320", "-RY",  "240",
                                              "-REGSPEED", "15000", "-r",  "22050"};

// The helpers are public because the step tables' lambdas call them through a LiveList&. A test's
// own class derives from this one and could not reach protected members through a reference to the
// base.
class LiveList : public CatalogFixture {
public:
    void start(const std::vector<std::string>& games)
    {
        addFiles(games);
        storeOptions(installEmulator(gameDir_));
        openWindow();
    }
    // Both paths are taken from root_, not from the game folder. A failed rename throws, which
    // ends the test.
    void move(const std::string& from, const std::string& to) const { fs::rename(root_ / from, root_ / to); }
    void select(const char* game) const { clickRow(static_cast<int>(shownGames().indexOf(QLatin1String(game)))); }
    // This and notAvailableShown() are not opposites: before a first selection the frame is empty
    // and the label hidden, so both are false. Tests that expect no preview therefore ask for the
    // label too.
    bool previewShown() const
    {
        return !label("imgPreview").pixmap().isNull() && !label("lblNotAvailable").isVisible();
    }
    bool notAvailableShown() const
    {
        return label("imgPreview").pixmap().isNull() && label("lblNotAvailable").isVisible();
    }
    // The game Play passes, empty for none. A window not shown yet takes the
    // button's click from the program.
    std::string played()
    {
        starter_.commands.clear();
        if (window_->isVisible())
            QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
        else
            button("cmdPlay").click();
        settle();
        // Anything but one start gives a text such as "(0 starts)", which is neither a game's name
        // nor the empty string that stands for no game.
        if (starter_.commands.size() != 1)
            return "(" + std::to_string(starter_.commands.size()) + " starts)";
        const std::vector<std::string>& arguments = starter_.commands[0].arguments;
        // With nine switches, ten arguments mean that the first is the game, as in GAME10.GCS
        // -NOJOY and so on; nine mean that Play passed no game.
        return arguments.size() > kSwitchArgs.size() ? arguments[0] : std::string();
    }
};

TEST_F(LiveList, GamesAddedRemovedAndRenamedTakeTheirPlacesInTheList)
{
    // notes.txt is not listed yet; a later step renames it to beta.gcs. The steps build on one
    // another, so the expected lists hold only in this order.
    start({"ALPHA.GCS", "GAME2.GCS", "GAME10.GCS", "notes.txt"});
    fs::create_directories(root_ / "Elsewhere");
    root_.write("Elsewhere/moved.gcs");

    const struct {
        const char* change;
        std::function<void(LiveList&)> act;
        QStringList shown;
    } steps[] = {
        {"a game added",
         [](LiveList& t) { t.root_.write("Games/game3.gcs"); },
         {"ALPHA.GCS", "GAME2.GCS", "game3.gcs", "GAME10.GCS"}},
        {"names the list leaves out, then a game",
         [](LiveList& t) {
             // None of these five changes the list, so there would be nothing to wait for.
             // zulu.gcs is made last and gives the wait its end, and the comparison of the whole
             // list then shows that the others stayed out.
             t.root_.write("Games/.hidden.gcs");
             t.root_.write("Games/readme.txt");
             t.root_.write("Games/old.gcs.bak");
             fs::create_directory(t.gameDir_ / "folder.gcs");
             fs::create_symlink(t.gameDir_ / "nowhere", t.gameDir_ / "dangling.gcs");
             t.root_.write("Games/zulu.gcs");
         },
         {"ALPHA.GCS", "GAME2.GCS", "game3.gcs", "GAME10.GCS", "zulu.gcs"}},
        {"a game deleted",
         [](LiveList& t) { fs::remove(t.gameDir_ / "GAME2.GCS"); },
         {"ALPHA.GCS", "game3.gcs", "GAME10.GCS", "zulu.gcs"}},
        {"a game renamed",
         [](LiveList& t) { t.move("Games/ALPHA.GCS", "Games/omega.gcs"); },
         {"game3.gcs", "GAME10.GCS", "omega.gcs", "zulu.gcs"}},
        {"a game renamed out of the pattern",
         [](LiveList& t) { t.move("Games/game3.gcs", "Games/game3.txt"); },
         {"GAME10.GCS", "omega.gcs", "zulu.gcs"}},
        {"a file renamed into the pattern",
         [](LiveList& t) { t.move("Games/notes.txt", "Games/beta.gcs"); },
         {"beta.gcs", "GAME10.GCS", "omega.gcs", "zulu.gcs"}},
        {"a game moved in",
         [](LiveList& t) { t.move("Elsewhere/moved.gcs", "Games/moved.gcs"); },
         {"beta.gcs", "GAME10.GCS", "moved.gcs", "omega.gcs", "zulu.gcs"}},
        {"a game moved out",
         [](LiveList& t) { t.move("Games/zulu.gcs", "Elsewhere/zulu.gcs"); },
         {"beta.gcs", "GAME10.GCS", "moved.gcs", "omega.gcs"}},
    };
    for (const auto& step : steps) {
        step.act(*this);
        // The list catches up some time after the change on disk, so the comparison is repeated.
        // The text after it is built only once the wait has failed and shows what the list held
        // then.
        EXPECT_TRUE(eventually([&] { return shownGames() == step.shown; }))
            << step.change << ": " << shownGames().join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(LiveList, TheSelectedGameStaysSelectedWhileOthersComeAndGo)
{
    // The picture's name is the first six characters of the game's name and 00.BMP: GAME10.GCS
    // gives GAME10 and so GAME1000.BMP.
    root_.write("Games/GAME1000.BMP", pictureBytes(8, 8, Qt::red));
    start({"ALPHA.GCS", "BETA.GCS", "GAME10.GCS"});
    select("GAME10.GCS");
    ASSERT_TRUE(previewShown());

    // The selected game moves from row 2 to 3, back to 2 and then to 1, so a selection kept by row
    // number would land on another game.
    const struct {
        const char* change;
        std::function<void(LiveList&)> act;
        QStringList shown;
    } steps[] = {
        {"one added before it",
         [](LiveList& t) { t.root_.write("Games/AAA.GCS"); },
         {"AAA.GCS", "ALPHA.GCS", "BETA.GCS", "GAME10.GCS"}},
        {"one deleted before it",
         [](LiveList& t) { fs::remove(t.gameDir_ / "ALPHA.GCS"); },
         {"AAA.GCS", "BETA.GCS", "GAME10.GCS"}},
        {"one renamed past it",
         [](LiveList& t) { t.move("Games/BETA.GCS", "Games/ZZZ.GCS"); },
         {"AAA.GCS", "GAME10.GCS", "ZZZ.GCS"}},
    };
    for (const auto& step : steps) {
        step.act(*this);
        ASSERT_TRUE(eventually([&] { return shownGames() == step.shown; })) << step.change;
        EXPECT_EQ(selectedGame(), QStringLiteral("GAME10.GCS")) << step.change;
        EXPECT_TRUE(previewShown()) << step.change;
    }
    EXPECT_EQ(played(), "GAME10.GCS");
}

TEST_F(LiveList, TheSelectedGameRenamedStaysSelectedUnderItsNewName)
{
    // ABCDEFGH and ABCDEFXY share their first six letters and with them this picture; ZYXWVUTS
    // would need ZYXWVU00.BMP, which is not there.
    root_.write("Games/ABCDEF00.BMP", pictureBytes(8, 8, Qt::red));
    start({"ABCDEFGH.GCS", "MIDDLE01.GCS"});
    select("ABCDEFGH.GCS");
    ASSERT_TRUE(previewShown());

    const struct {
        const char* from;
        const char* to;
        bool preview;  // the new name still has a picture
    } renames[] = {
        {"ABCDEFGH.GCS", "ABCDEFXY.GCS", true},
        {"ABCDEFXY.GCS", "ZYXWVUTS.GCS", false},  // past another game, away from its picture
    };
    for (const auto& r : renames) {
        move(std::string("Games/") + r.from, std::string("Games/") + r.to);
        ASSERT_TRUE(eventually([&] { return shownGames().contains(QLatin1String(r.to)); })) << r.to;
        // No further wait: selection and preview must be right as soon as the new name is listed.
        EXPECT_EQ(selectedGame(), QLatin1String(r.to));
        EXPECT_EQ(previewShown(), r.preview) << r.to;
        EXPECT_EQ(notAvailableShown(), !r.preview) << r.to;
    }
    EXPECT_EQ(played(), "ZYXWVUTS.GCS");
}

TEST_F(LiveList, TheSelectedGameGoneLeavesNothingSelectedAndNoPreview)
{
    fs::create_directories(root_ / "Elsewhere");
    const struct {
        const char* way;
        std::function<void(LiveList&)> act;
    } ways[] = {
        {"deleted", [](LiveList& t) { fs::remove(t.gameDir_ / "GONE0001.GCS"); }},
        {"renamed out of the pattern", [](LiveList& t) { t.move("Games/GONE0001.GCS", "Games/GONE0001.OLD"); }},
        {"moved out", [](LiveList& t) { t.move("Games/GONE0001.GCS", "Elsewhere/GONE0001.GCS"); }},
    };
    // The picture stays in the folder throughout, so the preview can go only because the selection
    // goes.
    root_.write("Games/GONE0000.BMP", pictureBytes(8, 8, Qt::blue));
    addFiles({"KEEP0001.GCS"});
    storeOptions(installEmulator(gameDir_));
    for (const auto& way : ways) {
        addFiles({"GONE0001.GCS"});
        openWindow();
        select("GONE0001.GCS");
        ASSERT_TRUE(previewShown()) << way.way;

        way.act(*this);
        ASSERT_TRUE(eventually([&] { return shownGames() == QStringList{"KEEP0001.GCS"}; })) << way.way;
        EXPECT_FALSE(list().selectionModel()->hasSelection()) << way.way;
        EXPECT_TRUE(notAvailableShown()) << way.way;
        // The empty string means that the emulator was started once without a game, not that
        // nothing was started.
        EXPECT_EQ(played(), "") << way.way;
    }
}

TEST_F(LiveList, PicturesThatComeOrGoShowOnTheNextSelection)
{
    start({"NOPICT01.GCS", "OTHER001.GCS"});
    const GameListModel& games = list().games();
    select("NOPICT01.GCS");
    ASSERT_TRUE(notAvailableShown());

    // Coming while its game is selected, it shows at once.
    root_.write("Games/nopict00.bmp", pictureBytes(8, 8, Qt::green));
    EXPECT_TRUE(eventually([&] { return previewShown(); }));

    select("OTHER001.GCS");
    fs::remove(gameDir_ / "nopict00.bmp");
    // Pictures are not shown in the list, so the model's listing tells when the change on disk has
    // been taken in. Only then is the next selection a fair test.
    ASSERT_TRUE(eventually([&] { return !games.listing().find("NOPICT00.BMP"); }));
    select("NOPICT01.GCS");
    EXPECT_TRUE(notAvailableShown());

    select("OTHER001.GCS");
    root_.write("Games/Other000.bmp", pictureBytes(8, 8, Qt::red));
    ASSERT_TRUE(eventually([&] { return games.listing().find("OTHER000.BMP").has_value(); }));
    // OTHER001.GCS is still selected; going to another game and back makes it a new selection.
    select("NOPICT01.GCS");
    select("OTHER001.GCS");
    EXPECT_TRUE(previewShown());
}

TEST_F(LiveList, TheFolderGoneEmptiesTheListAndItsReturnFillsIt)
{
    start({"ALPHA.GCS", "BETA.GCS"});
    select("BETA.GCS");

    fs::remove_all(gameDir_);
    ASSERT_TRUE(eventually([&] { return shownGames().isEmpty(); }));
    EXPECT_TRUE(notAvailableShown());

    // The folder is filled elsewhere and renamed into place, so both games arrive at once in a
    // different folder from the one first watched. The emulator is not put back.
    fs::create_directories(root_ / "Back");
    root_.write("Back/GAMMA.GCS");
    root_.write("Back/BETA.GCS");
    move("Back", "Games");
    EXPECT_TRUE(eventually([&] {
        return shownGames() == QStringList({"BETA.GCS", "GAMMA.GCS"});
    })) << shownGames().join(QLatin1Char(',')).toStdString();
    // Shows that the returned folder is followed and not just listed once.
    root_.write("Games/DELTA.GCS");
    EXPECT_TRUE(eventually([&] { return shownGames() == QStringList({"BETA.GCS", "DELTA.GCS", "GAMMA.GCS"}); }));
}

// More names than one read of the folder takes: listed on a worker thread.
std::vector<std::string> manyGames()
{
    std::vector<std::string> names;
    char name[16];
    for (int i = 0; i < 2500; ++i) {
        // Four digits make a game's number its row in the sorted list. The 12 characters and the
        // closing zero fit the 16 bytes.
        std::snprintf(name, sizeof name, "GAME%04d.GCS", i);
        names.emplace_back(name);
    }
    return names;
}

TEST_F(LiveList, ALargeFolderIsListedBesideTheWindowAndThenFollowed)
{
    const std::vector<std::string> games = manyGames();
    addFiles(games);
    const std::string emulatorPath = installEmulator(gameDir_);
    storeOptions(emulatorPath);

    loadWindow();
    // Play right away waits for the emulator test, which comes with the listing.
    EXPECT_EQ(played(), "");
    EXPECT_EQ(starter_.commands.at(0).program, (gameDir_ / "arvoline.exe").string());
    // arvoline.exe has 12 characters; cutting them off leaves the folder with its closing slash.
    EXPECT_EQ(window_->controller().gameDirectory(), emulatorPath.substr(0, emulatorPath.size() - 12));

    ASSERT_TRUE(eventually([&] { return shownGames().size() == static_cast<qsizetype>(games.size()); }));
    EXPECT_EQ(shownGames().first(), QStringLiteral("GAME0000.GCS"));
    EXPECT_EQ(shownGames().last(), QStringLiteral("GAME2499.GCS"));

    root_.write("Games/GAME1234A.GCS");
    fs::remove(gameDir_ / "GAME0000.GCS");
    EXPECT_TRUE(eventually([&] {
        const QStringList shown = shownGames();
        // One added and one removed leave 2500, so the count alone proves nothing. GAME1234.GCS
        // moves up to row 1233 and GAME1234A.GCS follows it at 1234.
        return shown.size() == 2500 && shown.first() == QStringLiteral("GAME0001.GCS")
            && shown.indexOf(QStringLiteral("GAME1234A.GCS")) == 1234;
    }));
}

TEST_F(LiveList, ALargeFolderWithoutTheEmulatorListsNothing)
{
    addFiles(manyGames());
    // The stored path names an emulator that is not there.
    storeOptions(ascii::toUpper((gameDir_ / "arvoline.exe").string()));

    loadWindow();
    // Play waits for the listing's emulator test, then has no emulator to start.
    EXPECT_EQ(played(), "(0 starts)");

    // One message for the one press of Play: the listing that found no emulator adds none of its
    // own.
    ASSERT_EQ(messages_.texts.size(), 1);
    EXPECT_TRUE(messages_.texts[0].startsWith(QStringLiteral("The Game Path in Options is not the emulator.")))
        << messages_.texts[0].toStdString();
    EXPECT_EQ(window_->controller().gameDirectory(), "");
    EXPECT_TRUE(shownGames().isEmpty());
}

}  // namespace
}  // namespace vdz::test
