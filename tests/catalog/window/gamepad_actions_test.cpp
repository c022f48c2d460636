// The gamepad layer over SDL's virtual joystick (no hardware) driving the
// catalog's windows.
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"
#include "virtual_pad.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "about/frm_about.h"
#include "catalog/control/game_order_model.h"
#include "catalog/window/gamepad_actions.h"
#include "options_dialog/frm_options.h"
#include "platform/os/sdl_gamepad.h"

#include <functional>

namespace vdz::test {
namespace {

// Presses on a virtual SDL controller go through the gamepad layer into a real catalog window, and
// the tests look at the selected row, the dialogs and the start commands that come out. start()
// has to come first: it fills the game folder, opens the window, connects the layer to it and
// plugs the pad in once the layer is ready. Input takes effect some time after the press, so an
// expected effect is polled for, while an effect that must not come is looked for after a fixed
// wait.
class GamepadTest : public CatalogFixture {
public:
    GamepadTest()
    {
        // The test's own hold on SDL, so the virtual pad can be made before
        // and after the layer's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    }
    ~GamepadTest() override
    {
        // The pad and the actions go before the window, since the actions refer to it, and SDL is
        // let go last. SDL counts its users, so this gives back the one hold taken in the
        // constructor.
        pad_.reset();
        actions_.reset();
        window_.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    void start(int games = 30)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= games; ++i)
            names.push_back("GAME" + std::to_string(i) + ".GCS");
        addFiles(names);
        storeOptions(installEmulator(gameDir_));
        openWindow();
        actions_ = std::make_unique<GamepadActions>(*window_, gamepad_);
        actions_->start();
        ASSERT_TRUE(gamepad_.waitUntilReady(std::chrono::seconds(5)));
        pad_ = std::make_unique<VirtualPad>();
    }
    // Row of the selected game, -1 for none.
    int selectedRow() const { return shownGames().indexOf(selectedGame()); }
    // True as soon as the row is reached, which does not show that the selection stays there;
    // tests that need this wait and read the row again.
    bool settlesAt(int row)
    {
        return eventually([&] { return selectedRow() == row; });
    }

    // SDL's virtual controllers show no device: loaded at once.
    SdlGamepad gamepad_{SdlGamepad::Loading::AtStart};
    std::unique_ptr<GamepadActions> actions_;
    std::unique_ptr<VirtualPad> pad_;
};

TEST_F(GamepadTest, DpadAndStickMoveShouldersPage)
{
    start();
    const struct {
        const char* what;
        std::function<void(VirtualPad&)> act;
        // The row expected after the step, which starts where the one before it ended; -2 stands
        // for a page forward, whose exact length is left open.
        int row;
    } steps[] = {
        {"d-pad down", [](VirtualPad& p) { p.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, 0},
        {"d-pad down", [](VirtualPad& p) { p.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, 1},
        {"d-pad up", [](VirtualPad& p) { p.press(SDL_CONTROLLER_BUTTON_DPAD_UP); }, 0},
        {"stick down",
         [](VirtualPad& p) {
             // Held for 40 ms, so that the layer can notice the push, yet let go before it
             // repeats: one row, from 0 to 1.
             p.stick(32767);
             QTest::qWait(40);
             p.stick(0);
         },
         1},
        {"stick a little down (no move)",
         [](VirtualPad& p) {
             // About a fifth of full travel, too little to count as a direction.
             p.stick(6000);
             QTest::qWait(40);
             p.stick(0);
         },
         1},
        {"right shoulder", [](VirtualPad& p) { p.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, -2},
        {"left shoulder (a page back)", [](VirtualPad& p) { p.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }, 1},
    };
    for (const auto& step : steps) {
        const int before = selectedRow();
        step.act(*pad_);
        // A page has to move more than three rows, so that it cannot pass for a single step; the
        // left shoulder then has to lead back to row 1 exactly.
        if (step.row == -2)
            EXPECT_TRUE(eventually([&] { return selectedRow() > before + 3; })) << step.what;
        else
            EXPECT_TRUE(settlesAt(step.row)) << step.what << ": at " << selectedRow();
    }
}

TEST_F(GamepadTest, AHeldDirectionRepeatsAfterADelayAndStopsWhenLetGo)
{
    start();
    pad_->hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(0));
    // Nothing more before the first delay is over.
    QTest::qWait(static_cast<int>(SdlGamepad::kRepeatDelay.count()) / 2);
    EXPECT_EQ(selectedRow(), 0);
    // With 30 games there are plenty of rows left below, so a repeat that failed to stop would
    // still show after the release.
    EXPECT_TRUE(eventually([&] { return selectedRow() >= 5; }, 3000));
    pad_->release(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Gives the release time to arrive before the row is noted. The six intervals after it would
    // move the selection on if the direction still repeated.
    QTest::qWait(100);
    const int stopped = selectedRow();
    QTest::qWait(static_cast<int>(SdlGamepad::kRepeatInterval.count()) * 6);
    EXPECT_EQ(selectedRow(), stopped);
}

TEST_F(GamepadTest, SouthPlaysTheSelectedGameWithItsExactArguments)
{
    start(3);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // With nothing selected the first press selects row 0 and the second row 1, which is GAME2.
    ASSERT_TRUE(settlesAt(1));
    pad_->press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(eventually([&] { return starter_.commands.size() == 1; }));
    EXPECT_EQ(starter_.commands[0].arguments, playArguments("GAME2.GCS"));
    EXPECT_EQ(starter_.commands[0].program, (gameDir_ / "arvoline.exe").string());
    QTest::qWait(100);
    EXPECT_EQ(starter_.commands.size(), 1u);
}

TEST_F(GamepadTest, WhileAnEmulatorRunsTheGamepadIsTheGamesAlone)
{
    start(3);
    actions_->setPaused(true);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_->press(SDL_CONTROLLER_BUTTON_A);
    QTest::qWait(300);
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_TRUE(starter_.commands.empty());
    // The emulator has ended: the gamepad acts here again.
    actions_->setPaused(false);
    // Row 0, not 1: the press made during the pause was dropped and not kept for later.
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(settlesAt(0));
}

// During a game the gamepad does one thing: Back and Start held together
// for 1.5 s stop it, once a hold, whichever window is in front.
TEST_F(GamepadTest, DuringAGameBackAndStartHeldStopIt)
{
    start(3);
    auto* stop = window_->findChild<QAction*>(QStringLiteral("mnuStop"));
    ASSERT_NE(stop, nullptr);
    // A disabled action ignores trigger(), so without this the signal would not come.
    stop->setEnabled(true);  // as while a run lasts
    QSignalSpy stopped(stop, &QAction::triggered);
    actions_->setPaused(true);
    // Either alone, however long: nothing (Start alone opens no Options either).
    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    QTest::qWait(1800);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    pad_->press(SDL_CONTROLLER_BUTTON_START);
    QTest::qWait(200);
    EXPECT_EQ(stopped.size(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QElapsedTimer held;
    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    pad_->hold(SDL_CONTROLLER_BUTTON_START);
    // Started only after both presses, so the layer may have begun counting a little earlier; the
    // lower bound allows 50 ms for that. At 1.5 s the signal has to come between 1450 and 2000 ms.
    held.start();
    ASSERT_TRUE(eventually([&] { return stopped.size() == 1; }));
    EXPECT_GE(held.elapsed(), Gamepad::kStopChordHold.count() - 50);
    EXPECT_LT(held.elapsed(), Gamepad::kStopChordHold.count() + 500);
    QTest::qWait(1800);
    EXPECT_EQ(stopped.size(), 1) << "once a hold";
    pad_->release(SDL_CONTROLLER_BUTTON_START);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    // Let go too soon: nothing.
    pad_->hold(SDL_CONTROLLER_BUTTON_BACK);
    pad_->hold(SDL_CONTROLLER_BUTTON_START);
    QTest::qWait(1000);
    pad_->release(SDL_CONTROLLER_BUTTON_START);
    // Back stays down for 1.8 s in all, past the limit, but both together for 1 s, which is what
    // counts.
    QTest::qWait(800);
    pad_->release(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(stopped.size(), 1);
}

// What is still held when the game ends acts only once let go: the A that
// ended the game's own menu starts nothing, a held D-pad does not scroll.
TEST_F(GamepadTest, ButtonsHeldWhenAGameEndsAreIgnoredUntilLetGo)
{
    start(5);
    actions_->setPaused(true);
    pad_->hold(SDL_CONTROLLER_BUTTON_A);
    pad_->hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The layer has to see both buttons down while still paused, for them to count as held over.
    QTest::qWait(200);
    actions_->setPaused(false);
    QTest::qWait(1200);  // past the D-pad's repeat delay
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_TRUE(starter_.commands.empty());
    pad_->release(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_->release(SDL_CONTROLLER_BUTTON_A);
    QTest::qWait(100);
    EXPECT_TRUE(starter_.commands.empty()) << "the release is no press";
    // Let go, they act again.
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(settlesAt(0));
    pad_->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(eventually([&] { return starter_.commands.size() == 1; }));
}

TEST_F(GamepadTest, NorthOpensFindAndEastClosesIt)
{
    start(3);
    pad_->press(SDL_CONTROLLER_BUTTON_Y);
    QWidget* field = window_->findChild<QWidget*>(QStringLiteral("txtFind"));
    ASSERT_TRUE(eventually([&] { return field->isVisible(); }));
    pad_->press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(eventually([&] { return !field->isVisible(); }));
    // East closes the search and leaves the window open.
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(GamepadTest, WestMarksTheSelectedGameAFavouriteAndUnmarksIt)
{
    start(3);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(1));
    // Reads row 1 afresh at each poll, so marking must not move the game to another row.
    const auto favourite = [&] { return list().model()->index(1, 0).data(GameOrderModel::kFavouriteRole).toBool(); };
    pad_->press(SDL_CONTROLLER_BUTTON_X);
    ASSERT_TRUE(eventually(favourite));
    pad_->press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_TRUE(eventually([&] { return !favourite(); }));
    EXPECT_FALSE(list().model()->index(0, 0).data(GameOrderModel::kFavouriteRole).toBool());
}

TEST_F(GamepadTest, InTheDialogsOnlyTheDefaultAndCancelButtonsAct)
{
    start(3);
    auto openOptions = [](GamepadTest& t) { t.pad_->press(SDL_CONTROLLER_BUTTON_START); };
    auto openAbout = [](GamepadTest& t) { t.window_->findChild<QAction*>("mnuAbout")->trigger(); };
    const struct {
        const char* what;
        std::function<void(GamepadTest&)> open;
        SDL_GameControllerButton button;
        QStringList clicked;  // the dialog's buttons the pad clicked
        // South has to click the default button; east has to reject the dialog without a click on
        // any button.
        bool rejected;
    } cases[] = {
        {"Options, south", openOptions, SDL_CONTROLLER_BUTTON_A, {"cmdOK"}, false},
        {"Options, east", openOptions, SDL_CONTROLLER_BUTTON_B, {}, true},
        {"About, south", openAbout, SDL_CONTROLLER_BUTTON_A, {"cmdOK"}, false},
        {"About, east", openAbout, SDL_CONTROLLER_BUTTON_B, {}, true},
    };
    for (const auto& c : cases) {
        QStringList clicked;
        bool rejected = false;
        // Runs while the dialog is open, and connects its signals before the first press, so that
        // a click by a wrong button is recorded too.
        ModalDialogWatcher watcher([&](QDialog& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                QObject::connect(button, &QPushButton::clicked, [&, button] { clicked.append(button->objectName()); });
            QObject::connect(&dialog, &QDialog::rejected, [&] { rejected = true; });
            // As the window manager would make it.
            QApplication::setActiveWindow(&dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Nothing else of the pad does anything here.
            for (auto button : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_X})
                pad_->press(button);
            QTest::qWait(50);
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            EXPECT_TRUE(clicked.isEmpty()) << c.what;
            EXPECT_FALSE(list().selectionModel()->hasSelection()) << c.what;
            pad_->press(c.button);
            eventually([&] { return !clicked.isEmpty() || rejected; });
        });
        // Queued, so that the wait below is already handling events when the dialog opens, even if
        // opening it blocks until it closes.
        QTimer::singleShot(0, [&] { c.open(*this); });
        ASSERT_TRUE(eventually([&] { return watcher.seen.size() == 1 && !QApplication::activeModalWidget(); }))
            << c.what;
        EXPECT_EQ(clicked, c.clicked) << c.what;
        if (c.rejected) {
            EXPECT_TRUE(rejected) << c.what;
        }
        EXPECT_TRUE(starter_.commands.empty()) << c.what;
        // The pad acts on the window that is active, so the catalog is made active again for the
        // next case.
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
}

TEST_F(GamepadTest, ControllersComeAndGoAtAnyTime)
{
    start(5);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(0));
    // Pulled while held: the direction lets go with it.
    pad_->hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(settlesAt(1));
    pad_->unplug();
    // Long enough for the delay and four repeats, so a direction left hanging by the unplugged pad
    // would have moved on.
    QTest::qWait(static_cast<int>(SdlGamepad::kRepeatDelay.count() + SdlGamepad::kRepeatInterval.count() * 4));
    EXPECT_EQ(selectedRow(), 1);

    pad_ = std::make_unique<VirtualPad>();
    // The new controller needs a moment to be noticed before it is pressed. The selection then
    // goes on from row 1.
    QTest::qWait(50);
    pad_->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(settlesAt(2));
}

TEST_F(GamepadTest, NothingHappensWhileAnotherWindowIsActive)
{
    start(5);
    QWidget other;
    other.setObjectName(QStringLiteral("emulatorStandIn"));
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    // Each of these does something in the catalog: move, play, open Options, open the search and
    // page.
    for (auto button : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START,
                        SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER})
        pad_->press(button);
    QTest::qWait(100);
    EXPECT_TRUE(starter_.commands.empty());
    EXPECT_FALSE(list().selectionModel()->hasSelection());
    EXPECT_EQ(QApplication::activeWindow(), &other);

    // Back in the catalog, the pad acts again.
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // No game was selected above, and A is still expected to start one command.
    pad_->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(eventually([&] { return starter_.commands.size() == 1; }));
}

}  // namespace
}  // namespace vdz::test
