// What the catalog remembers, through the real window and the real file:
// plays, favourite marks, the View menu's orders and filter with Find inside
// them, the last game, Forget, and a bad file told once. Then the library
// under faults through real SQLite: a file another connection holds at start
// and while writing, a full file system, the end's one bounded wait.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "picture_bytes.h"
#include "scoped_env.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "catalog/collection/library_store.h"
#include "catalog/control/game_launch.h"
#include "catalog/control/game_order_model.h"
#include "catalog/control/library.h"
#include "catalog/window/frm_play_history.h"
#include "catalog/window/game_list_view.h"
#include "options/detached_program_starter.h"
#include "platform/os/ascii.h"
#include "platform/os/sqlite_database.h"
#include "temp_dir.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

class Remembering : public CatalogFixture {
public:
    void start(const std::vector<std::string>& games = {"Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs",
                                                        "echo.gcs"})
    {
        addFiles(games);
        storeOptions(installEmulator(gameDir_));
        open();
    }
    void open()
    {
        openWindow();
        // The last game is restored once both the library and the listing are in.
        ASSERT_TRUE(
            eventually([&] { return window_->controller().library().isLoaded() && !window_->awaitingAnswers(); }));
    }
    // Ends the run as Exit does, and starts again on the same folders.
    void restart()
    {
        trigger("mnuExit");
        closeWindow();
        open();
    }
    void trigger(const char* name) const
    {
        QAction* action = window_->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    void select(const char* game) const
    {
        const int row = static_cast<int>(shownGames().indexOf(QLatin1String(game)));
        ASSERT_GE(row, 0) << game;
        clickRow(row);
    }
    QStringList marked() const
    {
        QStringList names;
        const QAbstractItemModel& model = *list().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 0).data(GameOrderModel::kFavouriteRole).toBool())
                names.append(model.index(row, 0).data().toString());
        }
        return names;
    }
    QString toolTip(const char* game) const
    {
        const int row = static_cast<int>(shownGames().indexOf(QLatin1String(game)));
        return list().toolTipAt(list().visualRect(list().model()->index(row, 0)).center());
    }
    // A run's end as the catalog keeps it: a session, a play when it lasted
    // long enough. True when it counted as a play.
    bool play(const char* game, std::chrono::seconds ago, std::chrono::seconds ran) const
    {
        PlaySession session;
        session.started =
            std::chrono::duration_cast<std::chrono::seconds>((Clock::now() - ago).time_since_epoch()).count();
        session.seconds = ran.count();
        session.ended = session.started + session.seconds;
        return window_->controller().library().recordSession(game, std::move(session));
    }

    // A filter that hides the selected game moves the selection to the nearest
    // game still shown; with none shown the preview is cleared, and Play says it
    // starts the emulator alone. `offThread`: the list's orders are made off the
    // window's thread, the selection moving when the order comes.
    void favouritesOnlyHidingTheSelectedGame(bool offThread)
    {
        root_.write("Games/CHARLI00.BMP", pictureBytes(16, 12, Qt::red));
        root_.write("Games/ECHO00.BMP", pictureBytes(16, 12, Qt::blue));
        start();
        if (offThread)
            window_->findChild<GameListView*>(QStringLiteral("filGames"))->ordered().setOrderOffThreadFrom(1);
        window_->controller().library().setFavourite("Alpha.gcs", true);
        window_->controller().library().setFavourite("echo.gcs", true);
        select("charlie.gcs");
        ASSERT_TRUE(eventually([&] { return !label("imgPreview").pixmap().isNull(); }));
        const QImage charlie = label("imgPreview").pixmap().toImage();
        trigger("mnuFavouritesOnly");
        settle();
        ASSERT_EQ(shownGames(), QStringList({"Alpha.gcs", "echo.gcs"}));
        // charlie was third of five: Delta (fourth) is hidden too, echo (fifth) and
        // BRAVO (second) are as near; the one after it comes first.
        EXPECT_EQ(selectedGame(), QStringLiteral("echo.gcs"));
        EXPECT_TRUE(eventually([&] { return label("imgPreview").pixmap().toImage() != charlie; }));

        trigger("mnuFavouritesOnly");
        window_->controller().library().setFavourite("Alpha.gcs", false);
        window_->controller().library().setFavourite("echo.gcs", false);
        select("charlie.gcs");
        trigger("mnuFavouritesOnly");
        settle();
        EXPECT_TRUE(shownGames().isEmpty());
        EXPECT_TRUE(selectedGame().isEmpty());
        EXPECT_TRUE(label("imgPreview").pixmap().isNull());
        EXPECT_FALSE(label("lblNotAvailable").isVisible());
        trigger("mnuPlay");
        EXPECT_EQ(label("lblLaunch").text(), QStringLiteral("Starting the emulator..."));
        settle();
    }
};

TEST_F(Remembering, APlayOfSomeSecondsCountsAndItsTimeAddsUpAcrossRuns)
{
    start();
    EXPECT_TRUE(play("Alpha.gcs", 3h, 40min));
    EXPECT_FALSE(play("Alpha.gcs", 0s, 4s));  // a start that came to nothing
    EXPECT_TRUE(toolTip("Alpha.gcs").contains(QStringLiteral("Last played 3 h ago, once, 40 min in all")))
        << toolTip("Alpha.gcs").toStdString();
    EXPECT_TRUE(toolTip("BRAVO.GCS").isEmpty());

    restart();
    play("ALPHA.GCS", 3 * 24h, 3h + 30min);  // the same game, spelt otherwise
    EXPECT_TRUE(toolTip("Alpha.gcs").contains(QStringLiteral("Last played 3 h ago, twice, 4 h 10 min in all")))
        << toolTip("Alpha.gcs").toStdString();
}

TEST_F(Remembering, CtrlDMarksTheSelectedGameAndTheMarkStays)
{
    start();
    select("charlie.gcs");
    QTest::keyClick(&list(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(marked(), QStringList({"charlie.gcs"}));
    EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("mnuFavourite"))->isChecked());
    select("Delta.gcs");
    EXPECT_FALSE(window_->findChild<QAction*>(QStringLiteral("mnuFavourite"))->isChecked());
    trigger("mnuFavourite");
    trigger("mnuFavourite");  // and off again
    EXPECT_EQ(marked(), QStringList({"charlie.gcs"}));

    restart();
    EXPECT_EQ(marked(), QStringList({"charlie.gcs"}));
    EXPECT_EQ(selectedGame(), QStringLiteral("Delta.gcs"));  // the game selected at the end
}

TEST_F(Remembering, TheOrdersAndFavouritesOnlyWithFindInsideThem)
{
    start({"Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs", "echo.gcs", "Alphabet.gcs"});
    play("Delta.gcs", 1h, 10min);
    play("Delta.gcs", 2h, 10min);
    play("BRAVO.GCS", 10min, 5min);
    play("echo.gcs", 5h, 2h);
    window_->controller().library().setFavourite("echo.gcs", true);
    window_->controller().library().setFavourite("Alpha.gcs", true);

    const struct {
        const char* sort;
        bool favouritesOnly;
        QStringList shown;
    } views[] = {
        {"mnuSortName", false, {"Alpha.gcs", "Alphabet.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs", "echo.gcs"}},
        {"mnuSortLastPlayed",
         false,
         {"BRAVO.GCS", "Delta.gcs", "echo.gcs", "Alpha.gcs", "Alphabet.gcs", "charlie.gcs"}},
        {"mnuSortMostPlayed",
         false,
         {"Delta.gcs", "echo.gcs", "BRAVO.GCS", "Alpha.gcs", "Alphabet.gcs", "charlie.gcs"}},
        {"mnuSortFavourites",
         false,
         {"Alpha.gcs", "echo.gcs", "Alphabet.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs"}},
        {"mnuSortName", true, {"Alpha.gcs", "echo.gcs"}},
        {"mnuSortLastPlayed", true, {"echo.gcs", "Alpha.gcs"}},
    };
    QAction* only = window_->findChild<QAction*>(QStringLiteral("mnuFavouritesOnly"));
    for (const auto& view : views) {
        SCOPED_TRACE(std::string(view.sort) + (view.favouritesOnly ? ", favourites only" : ""));
        trigger(view.sort);
        if (only->isChecked() != view.favouritesOnly)
            only->trigger();
        EXPECT_EQ(shownGames(), view.shown);
    }

    // Find narrows within the order and the filter chosen.
    trigger("mnuSortMostPlayed");
    only->trigger();
    ASSERT_FALSE(only->isChecked());
    select("BRAVO.GCS");
    QTest::keyClick(&list(), Qt::Key_F, Qt::ControlModifier);
    auto* field = window_->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    QTest::keyClicks(field, "e");
    settle();
    EXPECT_EQ(shownGames(), QStringList({"Delta.gcs", "echo.gcs", "Alphabet.gcs", "charlie.gcs"}));
    EXPECT_EQ(selectedGame(), QStringLiteral("Delta.gcs"));  // the first match as shown
    only->trigger();
    EXPECT_EQ(shownGames(), QStringList({"echo.gcs"}));
    EXPECT_EQ(selectedGame(), QStringLiteral("echo.gcs"));  // Delta is no favourite: the nearest shown
    // A new play reorders what is found, the selection kept.
    only->trigger();
    select("Delta.gcs");
    play("charlie.gcs", 1min, 1h);
    play("charlie.gcs", 1min, 1h);
    play("charlie.gcs", 1min, 1h);
    EXPECT_EQ(shownGames(), QStringList({"charlie.gcs", "Delta.gcs", "echo.gcs", "Alphabet.gcs"}));
    EXPECT_EQ(selectedGame(), QStringLiteral("Delta.gcs"));

    // Forgotten, the game goes back among the unplayed; a game new in the
    // folder comes in there too, and a played one that leaves takes its place with it.
    QTest::keyClick(field, Qt::Key_Escape);
    window_->controller().library().forget("charlie.gcs");
    EXPECT_EQ(shownGames(),
              QStringList({"Delta.gcs", "echo.gcs", "BRAVO.GCS", "Alpha.gcs", "Alphabet.gcs", "charlie.gcs"}));
    addFiles({"Aardvark.gcs"});
    fs::remove(gameDir_ / "echo.gcs");
    ASSERT_TRUE(eventually([&] {
        return shownGames()
            == QStringList({"Delta.gcs", "BRAVO.GCS", "Aardvark.gcs", "Alpha.gcs", "Alphabet.gcs", "charlie.gcs"});
    })) << shownGames().join(QLatin1Char(',')).toStdString();
    play("charlie.gcs", 1min, 10h);
    play("charlie.gcs", 1min, 10h);
    play("charlie.gcs", 1min, 10h);

    // The choice is kept for the next run.
    restart();
    EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("mnuSortMostPlayed"))->isChecked());
    EXPECT_EQ(shownGames().first(), QStringLiteral("charlie.gcs"));
}

TEST_F(Remembering, TheGamePlayedLastIsSelectedAndShownAtTheNextStart)
{
    start();
    select("echo.gcs");
    trigger("mnuPlay");
    settle();
    ASSERT_EQ(starter_.commands.size(), 1u);
    restart();
    EXPECT_EQ(selectedGame(), QStringLiteral("echo.gcs"));
    EXPECT_TRUE(label("lblNotAvailable").isVisible());  // previewed: it has no picture

    // A last game gone from the folder: nothing selected, as at a first start.
    trigger("mnuExit");
    closeWindow();
    fs::remove(gameDir_ / "echo.gcs");
    open();
    EXPECT_TRUE(selectedGame().isEmpty());
    EXPECT_FALSE(label("lblNotAvailable").isVisible());
}

TEST_F(Remembering, TheLastGameRestoredShowsItsPictureAtEveryStart)
{
    root_.write("Games/CHARLI00.BMP", pictureBytes(16, 12, Qt::red));
    start();
    window_->controller().library().setFavourite("Alpha.gcs", true);
    select("charlie.gcs");
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        restart();
        ASSERT_EQ(selectedGame(), QStringLiteral("charlie.gcs"));
        EXPECT_TRUE(eventually([&] { return !label("imgPreview").pixmap().isNull(); }));
        EXPECT_FALSE(label("lblNotAvailable").isVisible());
    }
}

// Enter before the last game is restored plays what is shown selected then
// (nothing), and a restore that comes after the user's Play or key leaves
// the selection alone. A folder larger than one read is listed after the
// window's load, so the restore comes late, as under load.
TEST_F(Remembering, APlayOrAKeyBeforeTheLastGameIsRestoredIsNeverOverruled)
{
    std::vector<std::string> games{"echo.gcs"};
    for (int i = 0; i < 3000; ++i)
        games.push_back("game " + std::to_string(i) + " with a name of some length.gcs");
    start(games);
    select("echo.gcs");
    trigger("mnuExit");
    closeWindow();

    // A load that took the listing in already shows nothing of the case: again.
    const auto loadBeforeTheListing = [this] {
        for (int attempt = 0; attempt < 20; ++attempt) {
            closeWindow();
            loadWindow();
            if (shownGames().isEmpty())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(loadBeforeTheListing());
    trigger("mnuPlay");
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded() && !window_->awaitingAnswers(); }));
    settle();
    EXPECT_TRUE(selectedGame().isEmpty());
    ASSERT_EQ(starter_.commands.size(), 1u);
    std::vector<std::string> switchesOnly = playArguments("");
    switchesOnly.erase(switchesOnly.begin());
    EXPECT_EQ(starter_.commands[0].arguments, switchesOnly);

    ASSERT_TRUE(loadBeforeTheListing());
    QTest::keyClick(&list(), Qt::Key_Down);
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded() && !shownGames().isEmpty(); }));
    settle();
    EXPECT_TRUE(selectedGame().isEmpty());
}

TEST_F(Remembering, FavouritesOnlyHidingTheSelectedGameMovesToTheNearestOrClearsThePreview)
{
    favouritesOnlyHidingTheSelectedGame(false);
}

TEST_F(Remembering, FavouritesOnlyHidingTheSelectedGameWhileItsOrderIsMadeOffTheWindowsThread)
{
    favouritesOnlyHidingTheSelectedGame(true);
}

TEST_F(Remembering, AMovedCollectionAndAGameRemovedAndBackKeepTheirRecords)
{
    start();
    window_->controller().library().setFavourite("BRAVO.GCS", true);
    play("Alpha.gcs", 1h, 1h);
    // The game leaves the folder and comes back while the catalog runs.
    fs::rename(gameDir_ / "BRAVO.GCS", root_ / "BRAVO.GCS");
    ASSERT_TRUE(eventually([&] { return !shownGames().contains(QStringLiteral("BRAVO.GCS")); }));
    fs::rename(root_ / "BRAVO.GCS", gameDir_ / "bravo.gcs");
    ASSERT_TRUE(eventually([&] { return shownGames().contains(QStringLiteral("bravo.gcs")); }));
    EXPECT_EQ(marked(), QStringList({"bravo.gcs"}));

    // The emulator's folder moves elsewhere, the options follow it.
    trigger("mnuExit");
    closeWindow();
    const fs::path moved = root_ / "Elsewhere" / "Arvoline";
    fs::create_directories(moved.parent_path());
    fs::rename(gameDir_, moved);
    storeOptions(ascii::toUpper((moved / "arvoline.exe").string()));
    open();
    EXPECT_EQ(marked(), QStringList({"bravo.gcs"}));
    EXPECT_TRUE(toolTip("Alpha.gcs").contains(QStringLiteral("once, 1 h in all")));
}

// Records of games not in the folder are kept at start and count as soon as
// such a game appears, under the order and the filter chosen.
// The orders once shown are kept: each must follow the plays, marks and
// forgetting done while another order was shown, and while it is shown.
TEST_F(Remembering, AnOrderShownBeforeFollowsWhatChangedWhileAnotherWasShown)
{
    start();
    play("Delta.gcs", 2h, 10min);
    play("BRAVO.GCS", 1h, 5min);
    window_->controller().library().setFavourite("echo.gcs", true);
    QAction* only = window_->findChild<QAction*>(QStringLiteral("mnuFavouritesOnly"));
    struct View {
        const char* sort;
        bool favouritesOnly;
        QStringList shown;
    };
    const auto expectViews = [&](const std::vector<View>& views) {
        for (const View& view : views) {
            SCOPED_TRACE(std::string(view.sort) + (view.favouritesOnly ? ", favourites only" : ""));
            trigger(view.sort);
            if (only->isChecked() != view.favouritesOnly)
                only->trigger();
            EXPECT_EQ(shownGames(), view.shown);
        }
    };
    expectViews({
        {"mnuSortLastPlayed", false, {"BRAVO.GCS", "Delta.gcs", "Alpha.gcs", "charlie.gcs", "echo.gcs"}},
        {"mnuSortMostPlayed", false, {"Delta.gcs", "BRAVO.GCS", "Alpha.gcs", "charlie.gcs", "echo.gcs"}},
        {"mnuSortFavourites", false, {"echo.gcs", "Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs"}},
        {"mnuSortFavourites", true, {"echo.gcs"}},
        {"mnuSortLastPlayed", true, {"echo.gcs"}},
        {"mnuSortName", false, {"Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs", "echo.gcs"}},
    });

    play("charlie.gcs", 1min, 1h);
    window_->controller().library().setFavourite("Alpha.gcs", true);
    window_->controller().library().setFavourite("echo.gcs", false);
    expectViews({
        {"mnuSortLastPlayed", false, {"charlie.gcs", "BRAVO.GCS", "Delta.gcs", "Alpha.gcs", "echo.gcs"}},
        {"mnuSortMostPlayed", false, {"charlie.gcs", "Delta.gcs", "BRAVO.GCS", "Alpha.gcs", "echo.gcs"}},
        {"mnuSortFavourites", false, {"Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs", "echo.gcs"}},
        {"mnuSortFavourites", true, {"Alpha.gcs"}},
        {"mnuSortLastPlayed", true, {"Alpha.gcs"}},
    });

    // Changed while shown, and a forgotten game back among the rest.
    only->trigger();
    play("echo.gcs", 10s, 1min);
    EXPECT_EQ(shownGames(), QStringList({"echo.gcs", "charlie.gcs", "BRAVO.GCS", "Delta.gcs", "Alpha.gcs"}));
    window_->controller().library().forget("BRAVO.GCS");
    EXPECT_EQ(shownGames(), QStringList({"echo.gcs", "charlie.gcs", "Delta.gcs", "Alpha.gcs", "BRAVO.GCS"}));
    expectViews({
        {"mnuSortMostPlayed", false, {"charlie.gcs", "Delta.gcs", "echo.gcs", "Alpha.gcs", "BRAVO.GCS"}},
        {"mnuSortFavourites", true, {"Alpha.gcs"}},
        {"mnuSortFavourites", false, {"Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs", "echo.gcs"}},
    });
}

TEST_F(Remembering, ARecordWhoseGameAppearsLaterMarksAndOrdersIt)
{
    start({"Alpha.gcs", "BRAVO.GCS", "Late.gcs"});
    play("Late.gcs", 1h, 3h);
    play("Late.gcs", 1h, 3h);
    play("Alpha.gcs", 1h, 1h);
    window_->controller().library().setFavourite("Late.gcs", true);
    trigger("mnuExit");
    closeWindow();
    fs::remove(gameDir_ / "Late.gcs");
    open();
    ASSERT_EQ(shownGames(), QStringList({"Alpha.gcs", "BRAVO.GCS"}));

    trigger("mnuSortMostPlayed");
    EXPECT_EQ(shownGames(), QStringList({"Alpha.gcs", "BRAVO.GCS"}));
    addFiles({"LATE.GCS"});  // another spelling of the same name
    ASSERT_TRUE(eventually([&] { return shownGames().size() == 3; }));
    EXPECT_EQ(shownGames(), QStringList({"LATE.GCS", "Alpha.gcs", "BRAVO.GCS"}));
    EXPECT_EQ(marked(), QStringList({"LATE.GCS"}));
    EXPECT_TRUE(toolTip("LATE.GCS").contains(QStringLiteral("6 h in all")));
    QAction* only = window_->findChild<QAction*>(QStringLiteral("mnuFavouritesOnly"));
    only->trigger();
    EXPECT_EQ(shownGames(), QStringList({"LATE.GCS"}));
}

// Every part of a record kept while its game is away is the game's again when
// it comes back: the mark, the plays, the sessions and its own options.
TEST_F(Remembering, ARecordWhoseGameAppearsLaterComesWithAllItsParts)
{
    start({"Alpha.gcs", "Late.gcs"});
    play("Late.gcs", 2h, 1h);
    window_->controller().library().recordSession(
        "Late.gcs", PlaySession{0, {}, 1'700'000'000, 1'700'000'002, 2, PlaySession::End::Failed});
    window_->controller().library().setFavourite("Late.gcs", true);
    const OwnSwitches own{{{OwnSwitches::Field::Rx, "640"}}};
    window_->controller().library().setOwnSwitches("Late.gcs", own);
    trigger("mnuExit");
    closeWindow();
    fs::remove(gameDir_ / "Late.gcs");
    open();
    ASSERT_EQ(shownGames(), QStringList({"Alpha.gcs"}));

    addFiles({"late.gcs"});
    ASSERT_TRUE(eventually([&] { return shownGames().size() == 2; }));
    EXPECT_EQ(marked(), QStringList({"late.gcs"}));
    EXPECT_TRUE(toolTip("late.gcs").contains(QStringLiteral("once, 1 h in all"))) << toolTip("late.gcs").toStdString();
    EXPECT_EQ(window_->controller().library().ownSwitches("late.gcs"), own);
    std::optional<std::vector<PlaySession>> sessions;
    window_->controller().library().readSessions(
        "late.gcs", [&](std::optional<std::vector<PlaySession>> read) { sessions = read; });
    ASSERT_TRUE(eventually([&] { return sessions.has_value(); }));
    ASSERT_EQ(sessions->size(), 2u);
    EXPECT_EQ(sessions->back().end, PlaySession::End::Failed);  // the earlier one
}

TEST_F(Remembering, ForgetAsksFirstAndKeepsFavouritesUnlessTold)
{
    start();
    play("Alpha.gcs", 1h, 1h);
    play("BRAVO.GCS", 1h, 1h);
    window_->controller().library().setFavourite("BRAVO.GCS", true);
    select("Alpha.gcs");
    messages_.answer = {false, false};
    trigger("mnuForget");
    ASSERT_EQ(messages_.questions.size(), 1);
    EXPECT_FALSE(toolTip("Alpha.gcs").isEmpty());
    messages_.answer = {true, false};
    trigger("mnuForget");
    EXPECT_TRUE(toolTip("Alpha.gcs").isEmpty());

    trigger("mnuForgetAll");
    EXPECT_EQ(messages_.checkTexts.last(), QStringLiteral("Clear the favourites too"));
    EXPECT_TRUE(toolTip("BRAVO.GCS").isEmpty());
    EXPECT_EQ(marked(), QStringList({"BRAVO.GCS"}));
    messages_.answer = {true, true};
    trigger("mnuForgetAll");
    EXPECT_TRUE(marked().isEmpty());
    restart();
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_TRUE(toolTip("Alpha.gcs").isEmpty());
}

// Play History shows the selected game's sessions, the latest first; those
// deleted after the question leave the totals; a No deletes nothing.
TEST_F(Remembering, PlayHistoryShowsTheGamesSessionsAndDeletingThemTakesThemOutOfTheTotals)
{
    start();
    using End = PlaySession::End;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
    const struct {
        std::int64_t ago, seconds;
        End end;
    } runs[] = {{3 * 86400, 3600 + 600, End::Ended},
                {86400, 3, End::Failed},
                {7200, 1500, End::Stopped},
                {600, 420, End::Closed}};
    for (const auto& run : runs)
        window_->controller().library().recordSession(
            "Alpha.gcs", PlaySession{0, {}, now - run.ago, now - run.ago + run.seconds, run.seconds, run.end});
    window_->controller().library().recordSession("BRAVO.GCS", PlaySession{0, {}, now - 60, now, 60, End::Ended});
    select("Alpha.gcs");
    EXPECT_TRUE(toolTip("Alpha.gcs").contains(QStringLiteral("3 times, 1 h 42 min in all")))
        << toolTip("Alpha.gcs").toStdString();

    {
        frmPlayHistory dialog(window_->controller(), messages_, "Alpha.gcs", window_.get());
        dialog.show();
        auto* sessions = dialog.findChild<QTreeWidget*>(QStringLiteral("lstSessions"));
        ASSERT_TRUE(eventually([&] { return sessions->topLevelItemCount() == 4; }));
        auto column = [&](int n) {
            QStringList texts;
            for (int row = 0; row < sessions->topLevelItemCount(); ++row)
                texts.append(sessions->topLevelItem(row)->text(n));
            return texts;
        };
        EXPECT_EQ(column(1), QStringList({"7 min", "25 min", "3 s", "1 h 10 min"}));
        EXPECT_EQ(column(2), QStringList({"ended with the catalog", "stopped", "failed", "ended"}));
        EXPECT_EQ(column(0).first(),
                  QLocale().toString(QDateTime::fromSecsSinceEpoch(now - 600), QLocale::ShortFormat));
        auto* totals = dialog.findChild<QLabel*>(QStringLiteral("lblTotals"));
        EXPECT_TRUE(totals->text().endsWith(QStringLiteral("3 times, 1 h 42 min in all")))
            << totals->text().toStdString();
        if (const char* shots = std::getenv("VADODOZAV_SHOTS"))
            dialog.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/play_history.png"));

        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("cmdDelete"));
        EXPECT_FALSE(remove->isEnabled());
        sessions->topLevelItem(1)->setSelected(true);  // stopped, 25 min
        sessions->topLevelItem(2)->setSelected(true);  // failed, 3 s: no play
        ASSERT_TRUE(remove->isEnabled());
        messages_.answer = {false, false};
        remove->click();
        ASSERT_EQ(messages_.questions.size(), 1);
        EXPECT_EQ(messages_.questions.first(),
                  QStringLiteral("Delete these 2 sessions of Alpha.gcs? Their time goes from the totals."));
        QTest::qWait(100);
        EXPECT_EQ(sessions->topLevelItemCount(), 4);
        messages_.answer = {true, false};
        remove->click();
        ASSERT_TRUE(eventually([&] { return sessions->topLevelItemCount() == 2; }));
        EXPECT_EQ(column(1), QStringList({"7 min", "1 h 10 min"}));
        EXPECT_TRUE(totals->text().endsWith(QStringLiteral("twice, 1 h 17 min in all")))
            << totals->text().toStdString();
        EXPECT_TRUE(toolTip("Alpha.gcs").contains(QStringLiteral("twice, 1 h 17 min in all")));
    }
    // Kept so: on disk, and another game's untouched.
    restart();
    EXPECT_TRUE(toolTip("Alpha.gcs").contains(QStringLiteral("twice, 1 h 17 min in all")));
    EXPECT_TRUE(toolTip("BRAVO.GCS").contains(QStringLiteral("once, 1 min in all")));

    // Forget takes the sessions with it.
    select("Alpha.gcs");
    trigger("mnuForget");
    frmPlayHistory after(window_->controller(), messages_, "Alpha.gcs", window_.get());
    QTest::qWait(300);
    EXPECT_EQ(after.findChild<QTreeWidget*>(QStringLiteral("lstSessions"))->topLevelItemCount(), 0);
    EXPECT_EQ(after.findChild<QLabel*>(QStringLiteral("lblTotals"))->text(), QStringLiteral("Not played yet"));
}

TEST_F(Remembering, ABadFileIsToldOnceAndTheCatalogGoesOn)
{
    root_.write("Program/library.sqlite", "not a database at all");
    start();
    ASSERT_TRUE(eventually([&] { return messages_.texts.size() == 1; }));
    EXPECT_TRUE(messages_.texts.first().contains(QStringLiteral("it is not a database")))
        << messages_.texts.first().toStdString();
    EXPECT_TRUE(messages_.texts.first().contains(QStringLiteral("library.sqlite.")));
    select("Alpha.gcs");
    trigger("mnuFavourite");
    restart();
    EXPECT_EQ(messages_.texts.size(), 1);
    EXPECT_EQ(marked(), QStringList({"Alpha.gcs"}));
}

TEST_F(Remembering, AFolderWhereNoFileCanBeMadeIsToldOnceAtTheFirstWrite)
{
    // The name leads nowhere: nothing to read, and the first write cannot make it.
    fs::create_symlink(root_ / "gone" / "library.sqlite", programDir_ / "library.sqlite");
    start();
    select("Alpha.gcs");
    trigger("mnuFavourite");
    ASSERT_TRUE(eventually([&] { return messages_.texts.size() == 1; }));
    EXPECT_TRUE(messages_.texts.first().contains(QStringLiteral("cannot be kept")))
        << messages_.texts.first().toStdString();
    trigger("mnuFavourite");
    trigger("mnuFavourite");
    window_->controller().library().drain();
    QTest::qWait(50);
    EXPECT_EQ(messages_.texts.size(), 1);
    EXPECT_EQ(marked(), QStringList({"Alpha.gcs"}));  // kept for this run
}

// Play through the real launcher with a stand-in emulator (a shell script of
// ours) that runs as long as it is told: its end is what counts the play.
// Another program's hold on the library file, as SQLite's exclusive locking
// mode leaves it: no reader gets in until it lets go.
std::unique_ptr<SqliteDatabase> holdLibrary(const fs::path& folder)
{
    int code = 0;
    std::string error;
    std::unique_ptr<SqliteDatabase> db =
        SqliteDatabase::open(folder / LibraryStore::kFileName, SqliteDatabase::Mode::ReadWrite, code, error);
    EXPECT_TRUE(db) << error;
    if (db) {
        EXPECT_EQ(db->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"), SqliteDatabase::kOk)
            << db->lastError();
    }
    return db;
}

TEST_F(Remembering, AStoredOrderIsTheListsFirstOrderWhileTheLibraryIsStillBeingRead)
{
    start();
    play("Delta.gcs", 2h, 10min);
    play("BRAVO.GCS", 1h, 10min);
    trigger("mnuSortLastPlayed");
    const QStringList stored{"BRAVO.GCS", "Delta.gcs", "Alpha.gcs", "charlie.gcs", "echo.gcs"};
    ASSERT_EQ(shownGames(), stored);
    trigger("mnuExit");
    closeWindow();

    // The records come a while after the listing: the file is held past the first frame.
    std::unique_ptr<SqliteDatabase> other = holdLibrary(programDir_);
    loadWindow();
    std::vector<QStringList> orders;
    const auto seen = [&] {
        if (list().model()->rowCount() > 0 && (orders.empty() || orders.back() != shownGames()))
            orders.push_back(shownGames());
    };
    seen();
    QAbstractItemModel* shown = list().model();
    QObject::connect(shown, &QAbstractItemModel::modelReset, shown, seen);
    QObject::connect(shown, &QAbstractItemModel::layoutChanged, shown, seen);
    QObject::connect(shown, &QAbstractItemModel::rowsInserted, shown, seen);
    window_->show();
    QTest::qWait(150);
    EXPECT_FALSE(window_->controller().library().isLoaded());
    other.reset();
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded() && !window_->awaitingAnswers(); }));
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.front(), stored);
    EXPECT_EQ(orders.size(), 1u);
}

TEST_F(Remembering, AListWhoseLibraryAnotherProgramHoldsShowsByNameAfterAMomentAndSortsWhenItComes)
{
    start();
    play("Delta.gcs", 2h, 10min);
    trigger("mnuSortLastPlayed");
    trigger("mnuExit");
    closeWindow();

    std::unique_ptr<SqliteDatabase> other = holdLibrary(programDir_);
    openWindow();
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(eventually([&] { return list().model()->rowCount() > 0; }, 1500));
    EXPECT_LT(waited.elapsed(), 1500);
    EXPECT_FALSE(window_->controller().library().isLoaded());
    EXPECT_EQ(shownGames(), (QStringList{"Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "Delta.gcs", "echo.gcs"}));

    other.reset();
    ASSERT_TRUE(
        eventually([&] { return window_->controller().library().isLoaded() && !window_->awaitingAnswers(); }, 15000));
    EXPECT_EQ(shownGames(), (QStringList{"Delta.gcs", "Alpha.gcs", "BRAVO.GCS", "charlie.gcs", "echo.gcs"}));
}

class PlayedForReal : public Remembering {
protected:
    void SetUp() override
    {
        // The launcher's run log goes to a state folder of the test's own.
        state_.emplace("XDG_STATE_HOME", (root_ / "state").string());
    }
    void TearDown() override
    {
        closeWindow();
        state_.reset();
    }
    // The emulator runs for the seconds its file next to it says.
    void writeEmulator() const
    {
        const fs::path emulator = gameDir_ / "arvoline.exe";
        std::ofstream(emulator) << "#!/bin/sh\nsleep \"$(cat run.seconds)\"\n";
        fs::permissions(emulator, fs::perms::owner_all);
        storeOptions(ascii::toUpper(emulator.string()));
    }
    void playFor(const char* seconds)
    {
        std::ofstream(gameDir_ / "run.seconds") << seconds;
        QSignalSpy ended(&window_->controller().launch(), &GameLaunch::gameEnded);
        trigger("mnuPlay");
        ASSERT_TRUE(eventually([&] { return ended.size() == 1; }, 20000));
    }

    DetachedProgramStarter realStarter_;
    std::optional<ScopedEnv> state_;
};

TEST_F(PlayedForReal, ARunOfSomeSecondsIsAPlayAndAShortOneIsNot)
{
    addFiles({"Alpha.gcs", "Bravo.gcs"});
    writeEmulator();
    const Services services{messages_, fileDialog_, realStarter_, programDir_};
    openWindow(services);
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
    select("Bravo.gcs");
    playFor("1");
    EXPECT_TRUE(toolTip("Bravo.gcs").isEmpty());
    playFor("6");
    // Six seconds and what the start took on a busy machine.
    EXPECT_TRUE(toolTip("Bravo.gcs")
                    .contains(QRegularExpression(QStringLiteral("^Last played just now, once, [67] s in all$"))))
        << toolTip("Bravo.gcs").toStdString();
    EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join(QLatin1Char('\n')).toStdString();
}

// The library alone, over a file another connection holds or a file system
// that is full; waits and pauses short, so the faults show at once.
class LibraryFaults : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kShort{50};

    void SetUp() override { folder_ = dir_.path(); }
    // A library file of ours with three games, GAME1 a favourite.
    void makeStore() const
    {
        LibraryStore store(folder_);
        store.open();
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(store.addPlay("GAME" + std::to_string(n) + ".GCS", 1'700'000'000 + n, 60));
        ASSERT_TRUE(store.setFavourite("GAME1.GCS", true));
        ASSERT_TRUE(store.setSetting("sort", "name"));
    }
    fs::path file() const { return folder_ / LibraryStore::kFileName; }
    // Another program's connection, holding the file as `sql` leaves it.
    std::unique_ptr<SqliteDatabase> hold(const std::string& journal, const std::string& sql) const
    {
        int code = 0;
        std::string error;
        std::unique_ptr<SqliteDatabase> db = SqliteDatabase::open(file(), SqliteDatabase::Mode::ReadWrite, code, error);
        EXPECT_TRUE(db) << error;
        if (db) {
            EXPECT_EQ(db->exec("PRAGMA journal_mode=" + journal), SqliteDatabase::kOk);
            EXPECT_EQ(db->exec(sql), SqliteDatabase::kOk) << db->lastError();
        }
        return db;
    }
    LibraryStore::Contents onDisk() const
    {
        LibraryStore store(folder_);
        return store.open();
    }
    bool nothingSetAside() const
    {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().find(".bad") != std::string::npos)
                return false;
        }
        return true;
    }
    static bool eventually(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

    TempDir dir_;
    fs::path folder_;
};

TEST_F(LibraryFaults, AFileHeldAtStartIsReadOnceFreeWithTheChangesMadeMeanwhileToldOnce)
{
    const struct {
        const char* what;
        const char* journal;
        const char* hold;
    } cases[] = {
        {"an exclusive transaction, rollback journal", "DELETE", "BEGIN EXCLUSIVE"},
        {"exclusive locking mode, write-ahead log", "WAL", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        makeStore();
        std::unique_ptr<SqliteDatabase> other = hold(c.journal, c.hold);
        Library library(folder_, nullptr, kShort, kShort);
        QSignalSpy told(&library, &Library::problemFound);
        ASSERT_TRUE(eventually([&] { return told.size() == 1; }));
        EXPECT_EQ(told.first().first().toString(),
                  QStringLiteral("Your favourites and play history will show when %1 is free.")
                      .arg(QString::fromStdString(file().string())));
        library.setFavourite("New.gcs", true);
        library.setSetting("sort", "most-played");
        library.recordPlay("Game0.gcs", Clock::time_point(std::chrono::seconds(1'800'000'000)), 10min);
        QTest::qWait(300);
        EXPECT_FALSE(library.isLoaded());
        EXPECT_TRUE(library.history().find("NEW.GCS") == nullptr);  // shown once the file is in

        other.reset();
        ASSERT_TRUE(eventually([&] { return library.isLoaded(); }));
        EXPECT_TRUE(library.history().find("GAME1.GCS")->favourite);
        EXPECT_TRUE(library.history().find("NEW.GCS")->favourite);
        EXPECT_EQ(library.setting("sort"), "most-played");
        library.drain();
        QTest::qWait(50);
        EXPECT_EQ(told.size(), 1);
        const LibraryStore::Contents stored = onDisk();
        EXPECT_TRUE(stored.records.at("NEW.GCS").favourite);
        EXPECT_EQ(stored.records.at("GAME0.GCS").timesPlayed, 2);
        EXPECT_EQ(stored.settings.at("sort"), "most-played");
        EXPECT_TRUE(nothingSetAside());
    }
}

TEST_F(LibraryFaults, WritesWhileTheFileIsHeldAreKeptInOrderAndSavedOnceFreeToldOnceEachWay)
{
    makeStore();
    Library library(folder_, nullptr, kShort, kShort);
    ASSERT_TRUE(eventually([&] { return library.isLoaded(); }));
    QSignalSpy told(&library, &Library::problemFound);
    std::unique_ptr<SqliteDatabase> other = hold("WAL", "BEGIN IMMEDIATE");
    for (int n = 0; n < 8; ++n)
        library.setFavourite("Fav" + std::to_string(n) + ".gcs", true);
    library.setFavourite("GAME1.GCS", false);
    library.setFavourite("Fav0.gcs", false);  // after its mark: off it stays
    ASSERT_TRUE(eventually([&] { return told.size() == 1; }));
    EXPECT_TRUE(told.first().first().toString().contains(QStringLiteral("cannot be saved")));
    EXPECT_TRUE(told.first().first().toString().contains(QStringLiteral("another program is using it")))
        << told.first().first().toString().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(told.size(), 1);  // once, not at every try

    other.reset();
    ASSERT_TRUE(eventually([&] { return told.size() == 2; }));
    EXPECT_EQ(
        told.last().first().toString(),
        QStringLiteral("The catalog's changes are saved in %1 again.").arg(QString::fromStdString(file().string())));
    library.drain();
    const LibraryStore::Contents stored = onDisk();
    for (int n = 1; n < 8; ++n)
        EXPECT_TRUE(stored.records.at("FAV" + std::to_string(n) + ".GCS").favourite) << n;
    EXPECT_EQ(stored.records.count("FAV0.GCS"), 0u);
    EXPECT_FALSE(stored.records.at("GAME1.GCS").favourite);
    EXPECT_TRUE(nothingSetAside());
    QTest::qWait(50);
    EXPECT_EQ(told.size(), 2);
}

TEST_F(LibraryFaults, WritesToAFullFileSystemAreKeptAndSavedOnceThereIsRoomToldOnceEachWay)
{
    // A small file system of the test's own, full on command.
    if (::geteuid() != 0 || ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "a tmpfs of the test's own needs root";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{folder_};
    makeStore();
    Library library(folder_, nullptr, kShort, kShort);
    ASSERT_TRUE(eventually([&] { return library.isLoaded(); }));
    QSignalSpy told(&library, &Library::problemFound);
    {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    for (int n = 0; n < 40; ++n)
        library.recordPlay("Game" + std::to_string(n) + ".gcs", Clock::time_point(std::chrono::seconds(1'800'000'000)),
                           1h);
    ASSERT_TRUE(eventually([&] { return told.size() == 1; }));
    EXPECT_TRUE(told.first().first().toString().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << told.first().first().toString().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(told.size(), 1);

    fs::remove(folder_ / "filler");
    ASSERT_TRUE(eventually([&] { return told.size() == 2; }));
    EXPECT_TRUE(told.last().first().toString().contains(QStringLiteral("again")));
    library.drain();
    const LibraryStore::Contents stored = onDisk();
    EXPECT_EQ(stored.records.at("GAME0.GCS").timesPlayed, 2);
    EXPECT_EQ(stored.records.at("GAME39.GCS").timesPlayed, 1);
    EXPECT_TRUE(nothingSetAside());
}

TEST_F(LibraryFaults, TheEndWaitsOnceWithinItsBoundThenSaysWhatIsLost)
{
    makeStore();
    {
        // A lock held through the end: the wait is cut at the bound, not at the lock's own five seconds.
        Library library(folder_, nullptr);
        ASSERT_TRUE(eventually([&] { return library.isLoaded(); }));
        std::unique_ptr<SqliteDatabase> other = hold("WAL", "BEGIN IMMEDIATE");
        for (int n = 0; n < 8; ++n)
            library.setFavourite("Fav" + std::to_string(n) + ".gcs", true);
        QElapsedTimer clock;
        clock.start();
        const QString lost = library.finish(std::chrono::milliseconds(500));
        EXPECT_GE(clock.elapsed(), 500);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(lost,
                  QStringLiteral("vadodozav: 8 changes to the catalog's records could not be saved in %1 and "
                                 "are lost: another program is using it.")
                      .arg(QString::fromStdString(file().string())));
    }
    {
        // The lock goes within the bound: nothing is lost.
        Library library(folder_, nullptr);
        ASSERT_TRUE(eventually([&] { return library.isLoaded(); }));
        std::unique_ptr<SqliteDatabase> other = hold("WAL", "BEGIN IMMEDIATE");
        for (int n = 0; n < 8; ++n)
            library.setFavourite("Fav" + std::to_string(n) + ".gcs", true);
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.reset();
        });
        const QString lost = library.finish(LibraryWriter::kEndWait);
        release.join();
        EXPECT_TRUE(lost.isEmpty()) << lost.toStdString();
        EXPECT_EQ(onDisk().records.at("FAV7.GCS"), (GameRecord{true}));
    }
}

TEST_F(LibraryFaults, ASettingMadeBeforeTheFileIsReadWinsOverTheStoredOne)
{
    makeStore();
    Library library(folder_, nullptr, kShort, kShort);
    library.setSetting("sort", "most-played");
    ASSERT_FALSE(library.isLoaded());
    ASSERT_TRUE(eventually([&] { return library.isLoaded(); }));
    EXPECT_EQ(library.setting("sort"), "most-played");
    library.drain();
    EXPECT_EQ(onDisk().settings.at("sort"), "most-played");
}

}  // namespace
}  // namespace vdz::test
