#include "catalog/control/catalog_controller.h"

#include <QImage>
#include <QObject>
#include <QTest>

#include "catalog/control/catalog_view.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_sort.h"
#include "catalog/control/library.h"
#include "catalog_fixture.h"
#include "picture_bytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

// Stands where the window would: answers with a scripted selection and
// writes down what it is told to show, in order.
class ScriptedView final : public CatalogView {
public:
    std::string selectedGame() const override { return selected; }
    QSize previewFrame() const override { return QSize(80, 60); }
    bool selectGame(int row) override
    {
        seen.push_back("select " + std::to_string(row));
        return true;
    }
    void listReset() override
    {
        selected.clear();
        seen.emplace_back("list reset");
    }
    void showHint(const QString& text) override { seen.push_back("hint " + text.toStdString()); }
    void showPicture(const QImage& picture) override
    {
        seen.push_back("picture " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()));
    }
    void clearPicture() override { seen.emplace_back("picture cleared"); }
    void showNotAvailable() override { seen.emplace_back("not available"); }
    void showNoPreview() override { seen.emplace_back("no preview"); }
    // The View and the information are kept, not written down: they come
    // whenever the library and the file are read.
    void showView(const Choices& shown) override { choices = shown; }
    void showInformation(std::shared_ptr<const GameInfoFile>, bool titles) override { showsTitles = titles; }
    void restoreGame(int row) override { seen.push_back("restore " + std::to_string(row)); }
    void tell(const QString& text) override { seen.push_back("tell " + text.toStdString()); }
    void editOptions(OptionsLoad) override { seen.emplace_back("options"); }

    // What was shown since the last call, repeats of one thing kept once.
    std::vector<std::string> take()
    {
        std::vector<std::string> shown = std::move(seen);
        seen.clear();
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
        return shown;
    }

    // A fresh start's window.
    void forget()
    {
        selected.clear();
        seen.clear();
        choices = Choices();
        showsTitles = false;
    }

    std::string selected;
    std::vector<std::string> seen;
    Choices choices;
    bool showsTitles = false;
};

using Shown = std::vector<std::string>;

class CatalogControllerTest : public CatalogFixture {
protected:
    // Made once the test has laid out its folder and options.
    CatalogController& makeController()
    {
        games_ = new GameListModel(&owner_);
        return *new CatalogController(services_, *games_, view_, &owner_);
    }

    // The options file is read off the window's thread: its read is taken
    // once the list is filled from it.
    bool optionsTaken()
    {
        return eventually(
            [&] { return std::find(view_.seen.begin(), view_.seen.end(), "list reset") != view_.seen.end(); });
    }

    ScriptedView view_;
    QObject owner_;  // after view_: the controller goes before the view it tells
    GameListModel* games_ = nullptr;
};

// No window at all: the controller reads the folder, previews and plays
// through its view alone.
TEST_F(CatalogControllerTest, RunsWithoutAWindowTellingItsViewWhatToShowInOrder)
{
    addFiles({"ALPHAGAME.GCS", "BETA.GCS"});
    root_.write("Games/ALPHAG00.BMP", pictureBytes(80, 60, Qt::red));
    storeOptions(installEmulator(gameDir_));
    CatalogController& controller = makeController();
    ScriptedView& view = view_;

    controller.load();
    ASSERT_TRUE(eventually([&] { return !controller.awaitingAnswers() && games_->rowCount() == 2; }));
    // The hint is what the list says whenever it holds no game: nothing while
    // the folder is read, then the words for a folder without games.
    EXPECT_EQ(view.take(),
              Shown({"list reset", "no preview", "hint ",
                     "hint No games (*.gcs) in " + gameDir_.string() + "/.\nPut the games beside arvoline.exe."}));
    EXPECT_TRUE(messages_.texts.isEmpty());

    view.selected = "ALPHAGAME.GCS";
    controller.Preview();
    ASSERT_TRUE(eventually([&] { return !controller.awaitingAnswers(); }));
    EXPECT_EQ(view.take(), Shown{"picture 80x60"});

    // The listing knows BETA has no picture: told at once, no reading.
    view.selected = "BETA.GCS";
    controller.Preview();
    EXPECT_EQ(view.take(), Shown{"not available"});

    controller.Play();
    ASSERT_TRUE(eventually([&] { return !starter_.commands.empty(); }));
    EXPECT_EQ(starter_.commands[0].program, (gameDir_ / "arvoline.exe").string());
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("BETA.GCS"));
    EXPECT_EQ(controller.lastGameRow(), 1);
    EXPECT_TRUE(view.take().empty());
}

// A first start: the word to set the options, the options themselves, and
// only then the list; cancelled, the list says what to do, and so does Play.
TEST_F(CatalogControllerTest, AFirstStartToldAndLedThroughTheOptionsBeforeTheListIsFilled)
{
    root_.write("Program/options.arv");
    CatalogController& controller = makeController();
    ScriptedView& view = view_;

    controller.load();
    controller.Play();
    // The options file is read off the window's thread; Play waits for it.
    ASSERT_TRUE(eventually([&] { return !controller.awaitingAnswers(); }));

    const std::string noEmulator = "No emulator chosen yet.\nChoose arvoline.exe in Options (Ctrl+O).";
    // With no folder to read the list is answered at once, inside its filling.
    EXPECT_EQ(view.take(),
              Shown({"tell Adjust Arvoline emulator options!", "options", "list reset", "hint " + noEmulator,
                     "no preview", "hint " + noEmulator, "tell " + noEmulator}));
    EXPECT_TRUE(starter_.commands.empty());
}

// Play before the listing is in waits for it, and a game named from outside
// meanwhile is selected once the list shows its folder, then played.
TEST_F(CatalogControllerTest, AGameNamedBeforeTheListingIsSelectedAndPlayedWhenItComes)
{
    addFiles({"ALPHAGAME.GCS", "BETA.GCS"});
    storeOptions(installEmulator(gameDir_));
    CatalogController& controller = makeController();
    ScriptedView& view = view_;

    controller.load();
    ASSERT_TRUE(optionsTaken());
    controller.openGame(gameDir_ / "beta.gcs", true);
    view.selected = "BETA.GCS";  // what the window's list would select
    ASSERT_TRUE(eventually([&] { return !starter_.commands.empty(); }));

    const Shown shown = view.take();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "select 1"), shown.end());
    EXPECT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("BETA.GCS"));
    EXPECT_TRUE(messages_.texts.isEmpty());
}

// A game selected while the folder is still being tested for the emulator
// (the last game, restored inside the listing's reset) gets its picture once
// the listing is in, not "not available" from a folder not known yet.
TEST_F(CatalogControllerTest, AGameSelectedBeforeTheListingIsInIsPreviewedWhenItComes)
{
    addFiles({"ALPHAGAME.GCS", "BETA.GCS"});
    root_.write("Games/ALPHAG00.BMP", pictureBytes(80, 60, Qt::red));
    storeOptions(installEmulator(gameDir_));
    CatalogController& controller = makeController();
    ScriptedView& view = view_;

    controller.load();
    ASSERT_TRUE(optionsTaken());
    view.take();
    view.selected = "ALPHAGAME.GCS";
    controller.Preview();
    ASSERT_TRUE(eventually([&] { return !controller.awaitingAnswers() && games_->rowCount() == 2; }));
    const Shown shown = view.take();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "not available"), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "picture 80x60");
}

// What the user chose stays for the next start: the View choices come back
// to the view, and the game selected at the end is selected again, once both
// the list and the library are in. Favourite turns the selected game's mark over.
TEST_F(CatalogControllerTest, TheViewChoicesTheFavouriteAndTheLastGameComeBackAtTheNextStart)
{
    addFiles({"ALPHAGAME.GCS", "BETA.GCS"});
    storeOptions(installEmulator(gameDir_));
    const CatalogView::Choices chosen{GameSort::withSetting("most-played"), true, false, true};
    {
        CatalogController& controller = makeController();
        controller.load();
        ASSERT_TRUE(eventually([&] { return controller.library().isLoaded() && games_->rowCount() == 2; }));
        EXPECT_EQ(view_.choices.sort, &GameSort::byName());
        EXPECT_FALSE(view_.showsTitles);

        controller.chooseView(chosen);
        EXPECT_EQ(view_.choices.sort, chosen.sort);
        EXPECT_TRUE(view_.choices.favouritesOnly);
        EXPECT_TRUE(view_.showsTitles);
        view_.selected = "BETA.GCS";
        controller.Favourite();
        EXPECT_TRUE(controller.isFavourite("BETA.GCS"));
        controller.Favourite();
        EXPECT_FALSE(controller.isFavourite("BETA.GCS"));
        controller.Favourite();
        controller.keepLastGame();
        controller.library().drain();
        delete &controller;
    }
    view_.forget();

    CatalogController& controller = makeController();
    controller.load();
    ASSERT_TRUE(eventually([&] {
        const std::vector<std::string>& seen = view_.seen;
        return std::find(seen.begin(), seen.end(), "restore 1") != seen.end();
    }));
    EXPECT_EQ(view_.choices.sort, chosen.sort);
    EXPECT_TRUE(view_.choices.favouritesOnly);
    EXPECT_FALSE(view_.choices.ownOptionsOnly);
    EXPECT_TRUE(view_.showsTitles);
    EXPECT_TRUE(controller.isFavourite("BETA.GCS"));
    EXPECT_FALSE(controller.isFavourite("ALPHAGAME.GCS"));
}

// The user's own move before the list and the library are in stands: the
// last game is not selected over it.
TEST_F(CatalogControllerTest, AMoveBeforeTheLastGameIsRestoredStands)
{
    addFiles({"ALPHAGAME.GCS", "BETA.GCS"});
    storeOptions(installEmulator(gameDir_));
    {
        CatalogController& controller = makeController();
        controller.load();
        ASSERT_TRUE(eventually([&] { return controller.library().isLoaded() && games_->rowCount() == 2; }));
        view_.selected = "BETA.GCS";
        controller.keepLastGame();
        controller.library().drain();
        delete &controller;
    }
    view_.forget();

    CatalogController& controller = makeController();
    controller.userActed();
    controller.load();
    ASSERT_TRUE(eventually([&] { return controller.library().isLoaded() && games_->rowCount() == 2; }));
    QTest::qWait(50);
    const std::vector<std::string>& seen = view_.seen;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "restore 1"), seen.end());
}

}  // namespace
}  // namespace vdz::test
