// Big Screen over the catalog window, driven by SDL's virtual controllers
// (of each family) and by keys.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "picture_bytes.h"
#include "virtual_pad.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "catalog/control/game_launch.h"
#include "catalog/control/game_order_model.h"
#include "catalog/window/big_picture_cache.h"
#include "catalog/window/big_screen.h"
#include "catalog/window/big_screen_hints.h"
#include "catalog/window/big_screen_list.h"
#include "catalog/window/big_screen_menu.h"
#include "catalog/window/gamepad_actions.h"
#include "platform/os/sdl_gamepad.h"

#include <fstream>
#include <functional>

namespace vdz::test {
namespace {

// Sets Big Screen up over a catalog window and gives tests two ways to drive it: pad_ feeds SDL,
// from where gamepad_ and actions_ carry the input on, while key() sends Qt events straight to the
// screen. Pad input arrives some time later and has to be waited for; the effect of a key can
// often be read at once.
class BigScreenTest : public CatalogFixture {
public:
    BigScreenTest()
    {
        // Set ahead of the init, when SDL decides whether to install its handlers, so that SIGINT
        // and SIGTERM keep their usual effect on the test program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    }
    ~BigScreenTest() override
    {
        // The virtual pad goes while the joystick subsystem still runs, and the actions, which
        // were given the window and its screen, go before the window. gamepad_ is a member and
        // outlives this body.
        pad_.reset();
        actions_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // The catalog window with these games, then Big Screen open over it.
    void start(const std::vector<std::string>& names, bool withPad = true)
    {
        addFiles(names);
        storeOptions(installEmulator(gameDir_));
        openWindow();
        actions_ = std::make_unique<GamepadActions>(*window_, gamepad_);
        actions_->setBigScreen(&screen());
        actions_->start();
        // Nothing is plugged in until the gamepad is ready. A failed assertion here returns from
        // start() alone, so the calling test still runs its body.
        ASSERT_TRUE(gamepad_.waitUntilReady(std::chrono::seconds(5)));
        if (withPad)
            plug();
        window_->findChild<QAction*>(QStringLiteral("mnuBigScreen"))->trigger();
        QApplication::setActiveWindow(&screen());
        // Pad input reaches the screen only once it is the active window, so pad presses have to
        // come after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen()));
    }
    void start(int games = 30, bool withPad = true)
    {
        // Row r holds GAME(r + 1) as long as there are fewer than ten games. From GAME10 on, the
        // unpadded numbers make the order depend on how the list sorts, so tests that name a game
        // use five or fewer.
        std::vector<std::string> names;
        for (int i = 1; i <= games; ++i)
            names.push_back("GAME" + std::to_string(i) + ".GCS");
        start(names, withPad);
    }
    // The default ids are the pair listed as Xbox 360 in the hint bar test. With a pad still held,
    // the new one is made before the old one goes, so reset pad_ first where an unplug has to be
    // seen.
    void plug(Uint16 vendor = 0x045e, Uint16 product = 0x028e) { pad_ = std::make_unique<VirtualPad>(vendor, product); }
    BigScreen& screen() const { return window_->bigScreen(); }
    int row() const { return screen().list().current(); }
    // True as soon as the row matches once. It cannot show that a row stays put: tests of ignored
    // input wait a fixed time and then read row() instead.
    bool settlesAt(int wanted)
    {
        return eventually([&] { return row() == wanted; });
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&screen(), static_cast<Qt::Key>(key), modifiers);
    }

    // Declared ahead of actions_, which is built on it: members are destroyed in reverse order, so
    // the gamepad goes last.
    SdlGamepad gamepad_{SdlGamepad::Loading::AtStart};
    std::unique_ptr<GamepadActions> actions_;
    std::unique_ptr<VirtualPad> pad_;
};

TEST_F(BigScreenTest, OpensFullscreenInThePlaceOfTheCatalogWithTheFirstGameSelected)
{
    start(5);
    EXPECT_TRUE(screen().isFullScreen());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(selectedGame(), "GAME1.GCS");
}

TEST_F(BigScreenTest, PadAndKeysMovePageAndJumpToTheEnds)
{
    start(60);
    // Measured, not fixed, because the number of rows in a page depends on the screen. More than
    // three rows keeps a page step from being mistaken for a step of one row.
    const int page = screen().list().pageRows();
    ASSERT_GT(page, 3);
    const struct {
        const char* what;
        std::function<void(BigScreenTest&)> act;
        int row;
    } steps[] = {
        {"d-pad down", [](BigScreenTest& t) { t.pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, 1},
        {"stick down",
         [](BigScreenTest& t) {
             // Full deflection, then back to the centre. The 40 ms must be long enough to be
             // noticed and too short to repeat, as the step expects a single row, from 1 to 2.
             t.pad_->stick(32767);
             QTest::qWait(40);
             t.pad_->stick(0);
         },
         2},
        {"d-pad up", [](BigScreenTest& t) { t.pad_->press(SDL_CONTROLLER_BUTTON_DPAD_UP); }, 1},
        {"right shoulder", [](BigScreenTest& t) { t.pad_->press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, 1 + page},
        {"left shoulder", [](BigScreenTest& t) { t.pad_->press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }, 1},
        {"right trigger", [](BigScreenTest& t) { t.pad_->pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT); }, 59},
        {"left trigger", [](BigScreenTest& t) { t.pad_->pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT); }, 0},
        {"Down", [](BigScreenTest& t) { t.key(Qt::Key_Down); }, 1},
        {"Page Down", [](BigScreenTest& t) { t.key(Qt::Key_PageDown); }, 1 + page},
        {"Page Up", [](BigScreenTest& t) { t.key(Qt::Key_PageUp); }, 1},
        {"End", [](BigScreenTest& t) { t.key(Qt::Key_End); }, 59},
        {"Up", [](BigScreenTest& t) { t.key(Qt::Key_Up); }, 58},
        {"Home", [](BigScreenTest& t) { t.key(Qt::Key_Home); }, 0},
    };
    // The steps form one chain, each starting where the last one ended: 0, 1, 2, 1, 1 + page, 1,
    // 59, 0 and so on, 59 being the last of 60 rows. A step added in the middle shifts the rows
    // expected after it.
    for (const auto& step : steps) {
        step.act(*this);
        EXPECT_TRUE(settlesAt(step.row)) << step.what << ": at " << row();
    }
    // The catalog's own selection moved with it.
    EXPECT_EQ(selectedGame(), shownGames().at(0));
}

TEST_F(BigScreenTest, SouthPlaysTheSelectedGame)
{
    start(3);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The move has to land before A is pressed, or the game played could still be the one in row
    // 0.
    ASSERT_TRUE(settlesAt(1));
    pad_->press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(eventually([&] { return starter_.commands.size() == 1; }));
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("GAME2.GCS"));
}

TEST_F(BigScreenTest, ReturnPlaysTheSelectedGame)
{
    // Without a pad pad_ stays null, so this test may use keys only.
    start(3, false);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return starter_.commands.size() == 1; }));
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("GAME3.GCS"));
}

TEST_F(BigScreenTest, NorthAndCtrlDMarkAFavouriteWestJumpsToTheNextLetter)
{
    start({"ALPHA.GCS", "APEX.GCS", "BRAVO.GCS", "CHARLIE.GCS", "COBRA.GCS"});
    // Asks the catalog's own model, not the Big Screen list, so it also shows that the mark is
    // shared by both.
    const auto favourite = [&](int r) {
        return list().model()->index(r, 0).data(GameOrderModel::kFavouriteRole).toBool();
    };
    pad_->press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(eventually([&] { return favourite(0); }));
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(eventually([&] { return !favourite(0); }));
    // The first letters by row are A, A, B, C, C. From row 0 the jump skips APEX and lands on 2,
    // then on 3, and from there it passes COBRA and wraps round to 0.
    for (const int expected : {2, 3, 0}) {
        pad_->press(SDL_CONTROLLER_BUTTON_X);
        EXPECT_TRUE(settlesAt(expected)) << "at " << row();
    }
    // Ctrl+F: what is typed selects the first game holding it; Return only closes.
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(screen().findOpen());
    EXPECT_TRUE(screen().hints().shown().join(' ').contains("A Done"));
    // Typed into whichever widget has the focus, since opening Find moves it. The selection
    // follows each letter: "o" is first found in BRAVO, and "ob" already leads on to COBRA in row
    // 4, so a match may lie inside a name.
    QTest::keyClicks(QApplication::focusWidget(), "obr");
    EXPECT_EQ(row(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(screen().findOpen());
    EXPECT_EQ(selectedGame(), "COBRA.GCS");
    EXPECT_TRUE(starter_.commands.empty());
}

TEST_F(BigScreenTest, TheHintBarFollowsTheControllerFamilyAndAnUnplug)
{
    start(3, false);
    // The play hint is the fourth entry, so this holds for an empty bar or one with at least four
    // hints. A hint put in front of it moves the index.
    const auto playHint = [&] {
        const QStringList shown = screen().hints().shown();
        return shown.isEmpty() ? QString() : shown.at(3);
    };
    // Key names differ between platforms, so the expected text is built by Qt too.
    const QString returnKey = QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText);
    EXPECT_EQ(playHint(), returnKey + " Play");
    // Play is the south button whatever is printed on it: A on an Xbox pad, B on a Nintendo one, a
    // cross on a PlayStation one.
    const struct {
        const char* what;
        Uint16 vendor;
        Uint16 product;
        GamepadFamily family;
        QString play;
        QString leave;
    } pads[] = {
        {"Xbox 360", 0x045e, 0x028e, GamepadFamily::Xbox, "A Play", "View+Menu Leave (hold)"},
        {"DualShock 4", 0x054c, 0x05c4, GamepadFamily::PlayStation, "\u2715 Play", "Share+Options Leave (hold)"},
        {"Switch Pro", 0x057e, 0x2009, GamepadFamily::Nintendo, "B Play", "\u2212 & + Leave (hold)"},
        {"another", 0x1209, 0x0001, GamepadFamily::Other, "\u2193 Play", "Back+Start Leave (hold)"},
    };
    for (const auto& p : pads) {
        plug(p.vendor, p.product);
        EXPECT_TRUE(eventually([&] { return screen().hints().family() == p.family; })) << p.what;
        EXPECT_EQ(playHint(), p.play) << p.what;
        EXPECT_EQ(screen().hints().shown().last(), p.leave) << p.what;
        // Going back to no family between pads means the next wait cannot be met by the family of
        // the pad before.
        pad_.reset();
        EXPECT_TRUE(eventually([&] { return screen().hints().family() == GamepadFamily::None; })) << p.what;
        EXPECT_EQ(playHint(), returnKey + " Play") << p.what;
    }
}

TEST_F(BigScreenTest, EastAndEscapeNeverLeaveFromTheTopButCloseTheMenu)
{
    start(5);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(1));
    pad_->press(SDL_CONTROLLER_BUTTON_B);
    key(Qt::Key_Escape);
    // There is no change to wait for, so the B press gets a fixed time to arrive. Row 1 also shows
    // that neither input moved the selection.
    QTest::qWait(100);
    EXPECT_TRUE(screen().isVisible());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(row(), 1);
    EXPECT_FALSE(screen().hints().shown().join(' ').contains("Close"));

    pad_->press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(eventually([&] { return screen().menu().isVisible(); }));
    EXPECT_TRUE(screen().hints().shown().join(' ').contains("B Close"));
    pad_->press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(eventually([&] { return !screen().menu().isVisible(); }));
    key(Qt::Key_Menu);
    ASSERT_TRUE(screen().menu().isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen().menu().isVisible());
    EXPECT_TRUE(screen().isVisible());
}

TEST_F(BigScreenTest, TheMenuSortsFiltersAndLeaves)
{
    start(5);
    pad_->press(SDL_CONTROLLER_BUTTON_Y);  // GAME1 a favourite
    // The mark must be in place before the filter is switched on, or no game would be left to
    // show.
    ASSERT_TRUE(eventually([&] { return list().model()->index(0, 0).data(GameOrderModel::kFavouriteRole).toBool(); }));
    pad_->press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(eventually([&] { return screen().menu().isVisible(); }));
    const QStringList texts = screen().menu().texts();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts.at(5), "Favourites Only");
    EXPECT_EQ(texts.at(6), "Leave Big Screen");
    EXPECT_EQ(texts.at(7), "Quit");
    // Five steps from entry 0 reach entry 5, Favourites Only. The second visit takes six to entry
    // 6, Leave Big Screen, and so counts on the menu opening at the top again. A new entry above
    // them changes both counts.
    for (int i = 0; i < 5; ++i)
        pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(eventually([&] { return screen().menu().current() == 5; }));
    pad_->press(SDL_CONTROLLER_BUTTON_A);
    // The catalog's own View choice, shared.
    ASSERT_TRUE(eventually([&] { return shownGames().size() == 1; }));
    EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("mnuFavouritesOnly"))->isChecked());
    EXPECT_EQ(screen().list().count(), 1);

    key(Qt::Key_Menu);
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(screen().isVisible());
    EXPECT_TRUE(eventually([&] { return window_->isVisible(); }));
    EXPECT_EQ(selectedGame(), "GAME1.GCS");
}

TEST_F(BigScreenTest, BackAndStartHeldASecondLeaveWithTheGameKept)
{
    start(5);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(2));
    // Held too briefly: nothing, and Start with Back held opens no menu.
    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    pad_->hold(SDL_CONTROLLER_BUTTON_START);
    QTest::qWait(BigScreen::kLeaveHoldMilliseconds / 2);
    pad_->release(SDL_CONTROLLER_BUTTON_START);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    // A hold that went on counting after the release would run out during this wait: half the time
    // has passed already and a full one follows.
    QTest::qWait(BigScreen::kLeaveHoldMilliseconds);
    EXPECT_TRUE(screen().isVisible());
    EXPECT_FALSE(screen().menu().isVisible());

    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    pad_->hold(SDL_CONTROLLER_BUTTON_START);
    // The limit of three holds leaves room for a slow machine; the wait ends as soon as the screen
    // is hidden. The buttons are let go only afterwards, so the chord is still down when the
    // catalog returns.
    EXPECT_TRUE(eventually([&] { return !screen().isVisible(); }, BigScreen::kLeaveHoldMilliseconds * 3));
    pad_->release(SDL_CONTROLLER_BUTTON_START);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(selectedGame(), "GAME3.GCS");

    // F11 both ways, the Guide button in.
    key(Qt::Key_F11);
    QTest::keyClick(window_.get(), Qt::Key_F11);
    ASSERT_TRUE(screen().isVisible());
    EXPECT_EQ(row(), 2);
    key(Qt::Key_F11);
    ASSERT_TRUE(window_->isVisible());
    // The catalog has to be the active window before the Guide button is pressed, just as Big
    // Screen has to be for its own input.
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    pad_->press(SDL_CONTROLLER_BUTTON_GUIDE);
    EXPECT_TRUE(eventually([&] { return screen().isVisible(); }));
}

TEST_F(BigScreenTest, IsBuiltWhenFirstOpenedAndThenShowsTheRunUnderWay)
{
    // Repeats the setup of start() by hand, because start() asks for the screen up front and here
    // none may exist yet.
    addFiles({"GAME1.GCS", "GAME2.GCS"});
    storeOptions(installEmulator(gameDir_));
    openWindow();
    EXPECT_EQ(window_->findChild<BigScreen*>(), nullptr);
    // Told of it as the program is.
    actions_ = std::make_unique<GamepadActions>(*window_, gamepad_);
    QObject::connect(window_.get(), &frmMain::bigScreenBuilt, actions_.get(), &GamepadActions::setBigScreen);
    actions_->start();
    ASSERT_TRUE(gamepad_.waitUntilReady(std::chrono::seconds(5)));
    plug();
    GameLaunch& launch = window_->controller().launch();
    // No game is run, only its signals are sent. No BigScreen exists to hear them, so what it
    // shows once built must come from state kept elsewhere.
    emit launch.gameStarted(QStringLiteral("GAME2.GCS"), QDateTime::currentDateTime());
    emit launch.runningChanged(true);
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    pad_->press(SDL_CONTROLLER_BUTTON_GUIDE);
    // findChild comes first so that screen() is called only when there is one.
    ASSERT_TRUE(eventually([&] { return window_->findChild<BigScreen*>() && screen().isVisible(); }));
    EXPECT_EQ(screen().hints().shown(), QStringList{"GAME2.GCS is running  \u2014  Back+Start (hold): Stop"});
    EXPECT_TRUE(screen().findChild<QLabel*>(QStringLiteral("bigScreenRunning"))->isVisible());
    emit launch.runningChanged(false);
    EXPECT_FALSE(screen().findChild<QLabel*>(QStringLiteral("bigScreenRunning"))->isVisible());
    // The pad reaches it once it is in front.
    QApplication::setActiveWindow(&screen());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen()));
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(settlesAt(1));
}

TEST_F(BigScreenTest, DuringARunItSaysSoAndAfterItHeldButtonsAreIgnored)
{
    start(5);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(1));
    GameLaunch& launch = window_->controller().launch();
    // The signals below start no real run, so the pause that goes with one is set by hand.
    actions_->setPaused(true);
    emit launch.gameStarted(QStringLiteral("GAME2.GCS"), QDateTime::currentDateTime());
    emit launch.runningChanged(true);
    EXPECT_EQ(screen().hints().shown(), QStringList{"GAME2.GCS is running  \u2014  Back+Start (hold): Stop"});
    EXPECT_TRUE(screen().findChild<QLabel*>(QStringLiteral("bigScreenRunning"))->isVisible());
    key(Qt::Key_Down);
    EXPECT_EQ(row(), 1);

    // Stop asked here is the catalog's Stop; the chord held past its leave
    // hold stops the game and leaves nothing.
    auto* stop = window_->findChild<QAction*>(QStringLiteral("mnuStop"));
    ASSERT_NE(stop, nullptr);
    // Counts each Stop from here to the end of the test: one from requestStop(), a second from the
    // chord, and still two after the chord has been held over the end of the run.
    QSignalSpy stopped(stop, &QAction::triggered);
    screen().requestStop();
    EXPECT_EQ(stopped.size(), 1);
    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    pad_->hold(SDL_CONTROLLER_BUTTON_START);
    // The chord gets through although the actions are paused. Twice the hold time is the limit,
    // not the time it should take.
    EXPECT_TRUE(eventually([&] { return stopped.size() == 2; }, static_cast<int>(Gamepad::kStopChordHold.count()) * 2));
    pad_->release(SDL_CONTROLLER_BUTTON_START);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(screen().isVisible());

    // The game was ended with these held: they do nothing once it has.
    // The chord too: held over the end, it neither leaves nor stops.
    pad_->hold(SDL_CONTROLLER_BUTTON_A);
    pad_->hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    pad_->hold(SDL_CONTROLLER_BUTTON_START);
    // Lets the four holds be noticed while the run is still on. Seen only after the pause ends,
    // they could pass for fresh presses.
    QTest::qWait(60);
    actions_->setPaused(false);
    emit launch.runningChanged(false);
    EXPECT_TRUE(screen().isVisible());
    EXPECT_FALSE(screen().findChild<QLabel*>(QStringLiteral("bigScreenRunning"))->isVisible());
    // Outlasts the stop hold, and with it the shorter leave hold. Each check below then answers
    // for one input: the row for Down, the commands for A, the visible screen for leaving and the
    // count for stopping.
    QTest::qWait(static_cast<int>(Gamepad::kStopChordHold.count()) + 300);
    EXPECT_EQ(row(), 1);
    EXPECT_TRUE(starter_.commands.empty());
    EXPECT_TRUE(screen().isVisible());
    EXPECT_EQ(stopped.size(), 2);
    pad_->release(SDL_CONTROLLER_BUTTON_START);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    pad_->release(SDL_CONTROLLER_BUTTON_A);
    pad_->release(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The releases must be noticed before the next press, or Down could still count as held.
    QTest::qWait(60);
    // Let go and pressed again, they act.
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(settlesAt(2));
    EXPECT_EQ(selectedGame(), "GAME3.GCS");
}

TEST_F(BigScreenTest, PicturesComeCrispWithTheNeighboursReadAheadAndTheCacheBounded)
{
    std::vector<std::string> names;
    // A game and its picture share the first six letters: ALPHAAXX.GCS goes with ALPHAA00.BMP.
    // DELTAA gets no file and stands for the game without a picture.
    for (const std::string name : {"ALPHAA", "BRAVOO", "CHARLI", "DELTAA"}) {
        names.push_back(name + "XX.GCS");
        if (name != "DELTAA")
            std::ofstream(gameDir_ / (name + "00.BMP"), std::ios::binary) << pictureBytes(320, 240, Qt::red);
    }
    start(names);
    const QLabel* picture = screen().findChild<QLabel*>(QStringLiteral("bigScreenPicture"));
    ASSERT_TRUE(eventually([&] { return !picture->pixmap().isNull(); }));
    // Scaled to the frame's device pixels, its shape kept: 4:3 as read.
    const QPixmap shown = picture->pixmap();
    const QSize frame = picture->size() * picture->devicePixelRatioF();
    // Only the tighter side has to fill the frame: in a frame wider than 4:3 that is the height,
    // and the width stays smaller.
    EXPECT_TRUE(shown.width() == frame.width() || shown.height() == frame.height())
        << shown.width() << "x" << shown.height() << " in " << frame.width() << "x" << frame.height();
    // 640 x 480 gives 640 * 3 / 480 = 4. The tolerance takes up the rounding to whole pixels.
    EXPECT_NEAR(shown.width() * 3.0 / shown.height(), 4.0, 0.05);
    // The next game's was read ahead: it shows at once.
    ASSERT_TRUE(eventually([&] { return !screen().pictures().reading(); }));
    key(Qt::Key_Down);
    EXPECT_FALSE(picture->pixmap().isNull());
    key(Qt::Key_End);
    EXPECT_TRUE(eventually([&] { return picture->text() == "No picture"; }));

    // A bound of one picture keeps the newest alone.
    BigPictureCache small(nullptr, 1);
    PreviewLoader::Request request;
    request.directory = gameDir_;
    request.frame = QSize(64, 48);
    std::vector<BigPictureCache::Wanted> wanted;
    for (const char* upper : {"ALPHAA00.BMP", "BRAVOO00.BMP"}) {
        request.upperName = upper;
        wanted.push_back({upper, request});
    }
    small.want(wanted);
    ASSERT_TRUE(eventually([&] { return !small.reading(); }));
    // True when exactly one of the two is held, whichever was read last.
    EXPECT_EQ(small.find("ALPHAA00.BMP") != nullptr, small.find("BRAVOO00.BMP") == nullptr);
    // The 320 x 240 source shrinks by five to fill 64 x 48 exactly, at four bytes a pixel: 12288
    // bytes. Two pictures kept would give 24576.
    EXPECT_EQ(small.bytes(), static_cast<std::size_t>(64 * 48 * 4));
}

}  // namespace
}  // namespace vdz::test
