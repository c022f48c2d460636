// Play of a game with options of its own, by every way that reaches the
// catalog's controller: the global switches with the game's values laid over.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "file_bytes.h"
#include "modal_dialog_watcher.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "catalog/control/game_order_model.h"
#include "catalog/control/library.h"
#include "catalog/window/big_screen.h"
#include "catalog/window/gamepad_actions.h"
#include "options/options_file.h"
#include "options/own_switches.h"
#include "platform/os/gamepad.h"
#include "platform/os/sqlite_database.h"

namespace vdz::test {
namespace {

using Args = std::vector<std::string>;
using Field = OwnSwitches::Field;

// A gamepad whose actions the test hands over.
class HandedGamepad final : public Gamepad {
public:
    void start(Handler handler) override { handler_ = std::move(handler); }
    void stop() override { handler_ = nullptr; }
    // An action before start() or after stop() finds no handler and is dropped.
    void act(GamepadAction action) const
    {
        if (handler_)
            handler_(action);
    }

private:
    Handler handler_;
};

// These are the switches that the default options written by the fixture's constructor give, in
// the order they are passed on. They change if the defaults do.
const Args kGlobalSwitches = {"-NOJOY", "-RX",        "320", "-RY",    "240", "-REGSPEED", "15000", "-r",
                              "22050",  "-soundcard", "2",   "-frame", "1",   "-int",      "60"};
// The global list with Beta's two own values laid over it: -RX has 640 in place of 320, and -VSYNC
// is added at the front. All the rest must stay equal to the global list.
const Args kBetaSwitches = {"-VSYNC", "-NOJOY", "-RX",        "640", "-RY",    "240", "-REGSPEED", "15000",
                            "-r",     "22050",  "-soundcard", "2",   "-frame", "1",   "-int",      "60"};

// The game's file name is the first argument and the switches follow. The program itself is no
// part of the vector.
Args with(const std::string& game, const Args& switches)
{
    Args args{game};
    args.insert(args.end(), switches.begin(), switches.end());
    return args;
}

// The options file is written once per test, in the constructor. The own values are not, as they
// live in the library: open() sets them through a running window.
class GameOptionsPlay : public CatalogFixture {
public:
    GameOptionsPlay()
    {
        addFiles({"ALPHA.GCS", "Beta Game.gcs"});
        OptionsFile file;
        // EXPECT instead of ASSERT, because a fatal assertion returns from its function, which
        // GoogleTest does not allow in a constructor.
        EXPECT_TRUE(file.open(programDir_ / "options.arv")) << file.error();
        OptionsRecord record = OptionsRecord::defaults();
        record.Path = installEmulator(gameDir_);
        record.Switches = SwitchSettings::of(record).switchString();
        EXPECT_TRUE(file.write(record)) << file.error();
    }

    // Called again for each case of the loop below, so it first drops the commands of the window
    // before. The own values are set only once the library is loaded.
    void open()
    {
        starter_.commands.clear();
        openWindow();
        ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
        // Set under another spelling of the name: keyed like the favourites.
        window_->controller().library().setOwnSwitches("BETA GAME.GCS",
                                                       OwnSwitches{{{Field::Rx, "640"}, {Field::Vsync, "1"}}});
    }

    // Belongs to the fixture, so it outlasts the GamepadActions that a case builds around it and
    // destroys again.
    HandedGamepad gamepad_;
};

TEST_F(GameOptionsPlay, EveryWayOfPlayGivesTheGameItsOwnVectorAndOthersTheGlobalOne)
{
    // Seven ways, each run for both games. Some find the game by its row and the last by its name,
    // so act takes both.
    const struct {
        const char* way;
        std::function<void(GameOptionsPlay&, int row, const std::string& game)> act;
    } cases[] = {
        {"Play button",
         [](GameOptionsPlay& t, int row, const std::string&) {
             t.clickRow(row);
             QTest::mouseClick(&t.button("cmdPlay"), Qt::LeftButton);
         }},
        {"Enter in the list",
         [](GameOptionsPlay& t, int row, const std::string&) {
             t.clickRow(row);
             QTest::keyClick(&t.list(), Qt::Key_Return);
         }},
        {"double-click", [](GameOptionsPlay& t, int row, const std::string&) { t.doubleClickRow(row); }},
        {"File, Play Game",
         [](GameOptionsPlay& t, int row, const std::string&) {
             t.clickRow(row);
             t.window_->findChild<QAction*>("mnuPlay")->trigger();
         }},
        {"gamepad",
         [](GameOptionsPlay& t, int row, const std::string&) {
             t.clickRow(row);
             GamepadActions pad(*t.window_, t.gamepad_);
             pad.start();
             t.gamepad_.act(GamepadAction::Accept);
             // The action comes through the event loop, while the pad is there.
             eventually([&t] { return !t.starter_.commands.empty(); });
         }},
        {"Big Screen, Return",
         [](GameOptionsPlay& t, int row, const std::string&) {
             t.clickRow(row);
             t.window_->findChild<QAction*>("mnuBigScreen")->trigger();
             QTest::keyClick(&t.window_->bigScreen(), Qt::Key_Return);
         }},
        // A game on the command line and a second start's hand-over both come this way.
        {"a game named from outside",
         [](GameOptionsPlay& t, int, const std::string& game) { t.window_->openGame(t.gameDir_ / game, true); }},
    };
    for (const auto& c : cases) {
        // Rows follow the sorted list: ALPHA.GCS is 0 and Beta Game.gcs is 1. Playing ALPHA.GCS
        // right after Beta shows that one game's values do not leak into another's play.
        for (const auto& [row, game, switches] :
             {std::tuple{1, std::string("Beta Game.gcs"), kBetaSwitches}, {0, "ALPHA.GCS", kGlobalSwitches}}) {
            // A fresh window for each run, so neither a selection nor an open Big Screen from one
            // way can help the next.
            open();
            c.act(*this, row, game);
            ASSERT_TRUE(eventually([&] { return !starter_.commands.empty(); })) << c.way << ", " << game;
            // Waiting for some command is not enough: exactly one is required, so a way that
            // starts the game twice fails here.
            ASSERT_EQ(starter_.commands.size(), 1u) << c.way << ", " << game;
            EXPECT_EQ(starter_.commands[0].arguments, with(game, switches)) << c.way << ", " << game;
            closeWindow();
        }
    }
}

TEST_F(GameOptionsPlay, TheGamesValuesAreKeptAcrossARestartAndOutliveForgettingItsPlays)
{
    open();
    // Both kinds of forgetting are tried, the single game and then all of them. Neither may take
    // the own values along.
    window_->controller().library().forget("Beta Game.gcs");
    window_->controller().library().forgetAll(true);
    closeWindow();

    starter_.commands.clear();
    openWindow();
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
    window_->openGame(gameDir_ / "Beta Game.gcs", true);
    ASSERT_TRUE(eventually([&] { return !starter_.commands.empty(); }));
    EXPECT_EQ(starter_.commands[0].arguments, with("Beta Game.gcs", kBetaSwitches));
}

TEST_F(GameOptionsPlay, APlayBeforeTheLibraryIsReadWaitsForTheGamesOwnValues)
{
    open();
    // The catalog must be done with the library and closed before the next step, as SQLite grants
    // an exclusive lock only while no other connection holds one.
    window_->controller().library().drain();
    closeWindow();

    // Another program holds the library as the catalog starts: the game's
    // values are not known yet, so its Play waits for them.
    int code = 0;
    std::string error;
    std::unique_ptr<SqliteDatabase> other =
        SqliteDatabase::open(programDir_ / "library.sqlite", SqliteDatabase::Mode::ReadWrite, code, error);
    ASSERT_TRUE(other) << error;
    // In exclusive locking mode SQLite keeps its file lock after COMMIT. The empty transaction
    // therefore takes the lock, and it stays held until the connection closes.
    ASSERT_EQ(other->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"), SqliteDatabase::kOk)
        << other->lastError();
    starter_.commands.clear();
    openWindow();
    window_->openGame(gameDir_ / "Beta Game.gcs", true);
    // Runs the event loop for a while, so that a play that did not wait would have shown up by the
    // checks below.
    QTest::qWait(400);
    EXPECT_FALSE(window_->controller().library().isLoaded());
    EXPECT_TRUE(starter_.commands.empty()) << "played before its own values were read";

    // Closing the connection releases the lock. The library can then be read and the waiting play
    // goes ahead, once, without being asked for again.
    other.reset();
    ASSERT_TRUE(eventually([&] { return !starter_.commands.empty(); }));
    ASSERT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].arguments, with("Beta Game.gcs", kBetaSwitches));
}

TEST_F(GameOptionsPlay, GameOptionsOpensForTheSelectedGameAndOkKeepsItsValuesInTheLibraryOnly)
{
    openWindow();
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
    QAction& menu = *window_->findChild<QAction*>(QStringLiteral("mnuGameOptions"));
    EXPECT_FALSE(menu.isEnabled());  // no game selected
    const Bytes before = readBytes(programDir_ / "options.arv");

    // The run without OK comes first because it expects an empty set. After the other run, the
    // library would already hold 800 for this game.
    for (const bool ok : {false, true}) {
        clickRow(0);
        EXPECT_TRUE(menu.isEnabled());
        QString title;
        QString line;
        ModalDialogWatcher watcher([&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto& rx = *dialog.findChild<QLineEdit*>(QStringLiteral("txtRx"));
            // Selecting everything makes the typed digits replace the value shown. Otherwise 800
            // would be added to it.
            rx.selectAll();
            QTest::keyClicks(&rx, QStringLiteral("800"));
            // Read while the dialog is still open, so the command line must follow the typing and
            // not wait for OK.
            line = dialog.findChild<QLineEdit*>(QStringLiteral("txtCommandLine"))->text();
            if (ok)
                QTest::keyClick(&dialog, Qt::Key_Return);
        });
        // The key itself is pressed in real X (the end-to-end test).
        EXPECT_EQ(menu.shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
        menu.trigger();
        EXPECT_EQ(watcher.seen, QStringList{"vdz::frmGameOptions"});
        EXPECT_EQ(title, "Game Options - ALPHA.GCS");
        // The space after 800 is part of the check: without it, 8000 would pass as well.
        EXPECT_TRUE(line.startsWith(QString::fromStdString((gameDir_ / "arvoline.exe").string())
                                    + " ALPHA.GCS -NOJOY -RX 800 "))
            << line.toStdString();
        // Only the changed field is kept as the game's own. The values left alone are not copied,
        // so they go on following the global options.
        const OwnSwitches expected = ok ? OwnSwitches{{{Field::Rx, "800"}}} : OwnSwitches{};
        EXPECT_EQ(window_->controller().library().ownSwitches("ALPHA.GCS"), expected) << ok;
    }
    window_->controller().library().drain();
    // Compared byte for byte: a game's own values must not touch the global options file.
    EXPECT_EQ(readBytes(programDir_ / "options.arv"), before);
}

TEST_F(GameOptionsPlay, TheListMarksAndNamesTheOwnOptionsAndTheViewFiltersToThem)
{
    open();
    const QAbstractItemModel& model = *list().model();
    // Row 1 is Beta Game.gcs, which open() gave two own values. Row 0, ALPHA.GCS, has none and
    // serves as the counter-check.
    EXPECT_TRUE(model.index(1, 0).data(GameOrderModel::kOwnOptionsRole).toBool());
    EXPECT_FALSE(model.index(0, 0).data(GameOrderModel::kOwnOptionsRole).toBool());
    EXPECT_EQ(model.index(1, 0).data(Qt::AccessibleTextRole).toString(), "Beta Game.gcs, own options");
    const QPoint beta = list().visualRect(model.index(1, 0)).center();
    // open() sets the resolution first, yet VSync is named first: the tooltip has an order of its
    // own, whatever order the values were given in.
    EXPECT_EQ(list().toolTipAt(beta), "Own options: VSync, Horizontal Resolution");
    EXPECT_EQ(list().toolTipAt(list().visualRect(model.index(0, 0)).center()), "");

    window_->findChild<QAction*>(QStringLiteral("mnuOwnOptionsOnly"))->trigger();
    EXPECT_EQ(shownGames(), QStringList{"Beta Game.gcs"});
    // The filter is already on, so the row must appear without being asked for. The value "0"
    // counts as an own value like any other, not as a missing one.
    window_->controller().library().setOwnSwitches("ALPHA.GCS", OwnSwitches{{{Field::Int, "0"}}});
    EXPECT_EQ(shownGames(), (QStringList{"ALPHA.GCS", "Beta Game.gcs"}));
    // All given back: the game leaves the filtered list, its plays and the other game stay.
    window_->controller().library().setOwnSwitches("Beta Game.gcs", OwnSwitches{});
    EXPECT_EQ(shownGames(), QStringList{"ALPHA.GCS"});
    closeWindow();

    openWindow();
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
    // Both the filter and the values behind it must survive the restart: the item is still
    // checked, and ALPHA.GCS is the one game left with own options.
    EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("mnuOwnOptionsOnly"))->isChecked());
    EXPECT_EQ(shownGames(), QStringList{"ALPHA.GCS"});
}

}  // namespace
}  // namespace vdz::test
