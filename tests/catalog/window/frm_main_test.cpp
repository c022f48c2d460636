/*
 * Drives the catalog's main window with simulated clicks and keys and checks what its list,
 * preview, messages and program starts come to. A test lays out games, pictures, the emulator and
 * the options file first, then opens the window, which reads them. Options, listings and starts
 * are answered later through the event loop, so settle() often stands between an action and the
 * checks that depend on it. Messages and starts are recorded by the fixture; one test puts in the
 * real starter to run a program.
 */
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"
#include "picture_bytes.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "options/detached_program_starter.h"
#include "options/options_file.h"
#include "options_dialog/frm_options.h"
#include "platform/os/ascii.h"
#include "platform/qt/twips.h"
#include "stand_in.h"

#include <fstream>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The switches of the stored options, split into separate arguments. Tests compare whole lists, so
// the order counts too.
const Args kSwitchArgs = {"-NOJOY", "-RX", "320", "-RY", "240", "-REGSPEED", "15000", "-r", "22050"};

Args withGame(const std::string& game)
{
    // The game comes before the switches and is one argument, however many spaces its name has.
    Args args{game};
    args.insert(args.end(), kSwitchArgs.begin(), kSwitchArgs.end());
    return args;
}

// A BMP header claiming a picture of the given size, with no pixels behind it.
std::string bmpHeaderOnly(std::int32_t width, std::int32_t height)
{
    // A BMP file begins with a 14-byte file header and a 40-byte picture header; keeping just
    // these 54 bytes drops the pixels.
    std::string bytes = pictureBytes(1, 1, Qt::black).substr(0, 54);
    for (int i = 0; i < 4; ++i) {
        // Width is stored at byte 18 and height at byte 22, four bytes each, lowest first: 60000
        // is 0xEA60 and becomes 60 EA 00 00.
        bytes[18 + i] = static_cast<char>((width >> (8 * i)) & 0xff);
        bytes[22 + i] = static_cast<char>((height >> (8 * i)) & 0xff);
    }
    return bytes;
}

class CatalogWindow : public CatalogFixture {
public:
    // The usual start: games in the game folder, options naming its emulator.
    void storeGames(const std::vector<std::string>& games)
    {
        addFiles(games);
        storeOptions(installEmulator(gameDir_));
    }

    std::string emulator() const { return (gameDir_ / "arvoline.exe").string(); }
};

// ---- Start-up ---------------------------------------------------------------

TEST_F(CatalogWindow, FirstStartAsksForOptionsThenListsTheChosenEmulatorsGames)
{
    addFiles({"PACMAN.GCS"});
    const std::string emulatorPath = installEmulator(gameDir_);
    // The message and the dialog are reported through separate callbacks; one shared list records
    // which came first.
    QStringList order;
    messages_.onShow = [&](const QString& text) { order.append(QStringLiteral("message: ") + text); };
    ModalDialogWatcher watcher([&](QDialog& dialog) {
        order.append(QStringLiteral("dialog"));
        EXPECT_NE(qobject_cast<frmOptions*>(&dialog), nullptr);
        // The options the user saves there; the watcher then closes the dialog.
        storeOptions(emulatorPath);
    });

    loadWindow();
    settle();  // the chosen folder's listing answers the emulator test

    EXPECT_EQ(order,
              QStringList({QStringLiteral("message: Adjust Arvoline emulator options!"), QStringLiteral("dialog")}));
    EXPECT_TRUE(fs::is_regular_file(programDir_ / "options.arv"));
    // The directory is the emulator's path without the 12 characters of arvoline.exe, so it keeps
    // its closing slash.
    EXPECT_EQ(window_->controller().gameDirectory(), emulatorPath.substr(0, emulatorPath.size() - 12));
    EXPECT_EQ(window_->controller().switchString(), kSwitches);
    EXPECT_EQ(shownGames(), QStringList{QStringLiteral("PACMAN.GCS")});
}

TEST_F(CatalogWindow, FirstStartCancelledGoesOnWithAnEmptyList)
{
    ModalDialogWatcher watcher;  // rejects the Options dialog

    loadWindow();
    settle();  // the dialog opens once the options file is read

    // Both lists are compared whole, so a second dialog or a repeated message would fail here.
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmOptions")});
    EXPECT_EQ(messages_.texts, QStringList{QStringLiteral("Adjust Arvoline emulator options!")});
    EXPECT_EQ(window_->controller().gameDirectory(), "");
    EXPECT_EQ(window_->controller().switchString(), "");
    EXPECT_TRUE(shownGames().isEmpty());
}

TEST_F(CatalogWindow, StoredOptionsStartWithoutMessageOrDialog)
{
    storeGames({"PACMAN.GCS"});
    ModalDialogWatcher watcher;

    openWindow();

    EXPECT_TRUE(messages_.texts.isEmpty());
    EXPECT_TRUE(watcher.seen.isEmpty());
    EXPECT_EQ(window_->controller().switchString(), kSwitches);
    EXPECT_EQ(shownGames(), QStringList{QStringLiteral("PACMAN.GCS")});
    // Nothing is selected yet, and the label tells only of a selected game without a picture.
    EXPECT_FALSE(label("lblNotAvailable").isVisible());
}

TEST_F(CatalogWindow, OptionsFileThatCannotBeOpenedIsToldOnceWithPathAndReason)
{
    storeGames({"PACMAN.GCS"});
    fs::remove(programDir_ / "options.arv");
    // A directory under the file's name makes opening fail for root as well, whom missing
    // permissions would not stop.
    fs::create_directory(programDir_ / "options.arv");
    ModalDialogWatcher watcher;

    openWindow();

    ASSERT_EQ(messages_.texts.size(), 1);
    EXPECT_TRUE(messages_.texts[0].contains(QString::fromStdString((programDir_ / "options.arv").string())))
        << messages_.texts[0].toStdString();
    EXPECT_TRUE(messages_.texts[0].contains(QStringLiteral("Is a directory"))) << messages_.texts[0].toStdString();
    // A file that is there but cannot be read is not taken for a first start, so no Options dialog
    // opens.
    EXPECT_TRUE(watcher.seen.isEmpty());
    EXPECT_EQ(window_->controller().gameDirectory(), "");
    EXPECT_TRUE(shownGames().isEmpty());
}

TEST_F(CatalogWindow, StoredPathThatIsNoEmulatorGivesAnEmptyListSilently)
{
    addFiles({"PACMAN.GCS", "NOTEMU.EXE"});
    // The file is there and PACMAN.GCS lies beside it, so a window that took the folder without
    // testing the program would list a game.
    storeOptions(ascii::toUpper((gameDir_ / "notemu.exe").string()));

    openWindow();

    EXPECT_TRUE(messages_.texts.isEmpty());
    EXPECT_EQ(window_->controller().gameDirectory(), "");
    EXPECT_TRUE(shownGames().isEmpty());
}

// ---- The list ---------------------------------------------------------------

TEST_F(CatalogWindow, ListsOrdinaryGameFilesInNaturalOrderIgnoringCase)
{
    // Numbers compare by value, so game2 comes before GAME10. Left out are the hidden file, other
    // endings, and Folder.gcs, which is a folder; inner.gcs shows that folders below are not
    // searched.
    storeGames({"GAME10.GCS", "game2.gcs", "Game1.Gcs", "alpha.GCS", "zeta.gcs", ".hidden.gcs", "notes.txt",
                "PICTUR00.BMP", "game.gcsx", "Folder.gcs/inner.gcs"});
    // A link to an existing file counts as a game and is listed under the link's own name.
    fs::create_symlink(gameDir_ / "zeta.gcs", gameDir_ / "link.gcs");

    openWindow();

    EXPECT_EQ(shownGames(), QStringList({"alpha.GCS", "Game1.Gcs", "game2.gcs", "GAME10.GCS", "link.gcs", "zeta.gcs"}));
}

TEST_F(CatalogWindow, OpensWithTheListFocusedAndNothingSelectedOrPreviewed)
{
    storeGames({"ALPHA.GCS", "BETA.GCS"});
    root_.write("Games/ALPHA00.BMP", pictureBytes(8, 8, Qt::red));

    openWindow();

    EXPECT_EQ(QApplication::focusWidget(), &list());
    EXPECT_FALSE(list().selectionModel()->hasSelection());
    // A current row without a selection would be enough to make the first Down skip a game.
    EXPECT_FALSE(list().currentIndex().isValid());
    EXPECT_TRUE(label("imgPreview").pixmap().isNull());
    EXPECT_FALSE(label("lblNotAvailable").isVisible());
}

TEST_F(CatalogWindow, FirstKeysAfterOpeningSelectFromTheStart)
{
    // With no current row, Down goes to the first game, so one press gives ALPHA.GCS and two give
    // BETA.GCS.
    const struct {
        std::vector<Qt::Key> keys;
        const char* selected;
    } cases[] = {
        {{Qt::Key_Down}, "ALPHA.GCS"},           {{Qt::Key_Down, Qt::Key_Down}, "BETA.GCS"},
        {{Qt::Key_Home}, "ALPHA.GCS"},           {{Qt::Key_End}, "GAMMA.GCS"},
        {{Qt::Key_End, Qt::Key_Up}, "BETA.GCS"}, {{Qt::Key_B}, "BETA.GCS"},  // type-ahead
    };
    storeGames({"ALPHA.GCS", "BETA.GCS", "GAMMA.GCS"});
    for (const auto& c : cases) {
        // A new window for each case, so no row or typed letter is left from the one before.
        openWindow();
        for (Qt::Key key : c.keys)
            QTest::keyClick(&list(), key);
        EXPECT_EQ(selectedGame(), QLatin1String(c.selected)) << c.keys.size() << " keys to " << c.selected;
    }
}

TEST_F(CatalogWindow, FocusComingBackKeepsNoCurrentRowUntilSomethingIsSelected)
{
    storeGames({"ALPHA.GCS", "BETA.GCS"});
    openWindow();
    QTest::keyClick(&list(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &button("cmdPlay"));
    QTest::keyClick(&button("cmdPlay"), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), &list());

    // Qt's item views make the first row current when they get the focus without one. Had that
    // happened here, Down would go on to BETA.GCS.
    QTest::keyClick(&list(), Qt::Key_Down);

    EXPECT_EQ(selectedGame(), QStringLiteral("ALPHA.GCS"));
}

TEST_F(CatalogWindow, TypeAheadFindsGamesByTheirFirstLetters)
{
    storeGames({"BATTLE.GCS", "BOMBER.GCS", "BOULDER.GCS", "CAVE.GCS"});
    openWindow();

    // The letter b alone would stop at BATTLE.GCS; the second letter moves on to BOMBER.GCS.
    QTest::keyClicks(&list(), QStringLiteral("bo"));
    EXPECT_EQ(selectedGame(), QStringLiteral("BOMBER.GCS"));
    // The letter joins those typed just before: the search is for bou, as no game begins with u. A
    // pause longer than Qt's typing interval would start a new search.
    QTest::keyClicks(&list(), QStringLiteral("u"));
    EXPECT_EQ(selectedGame(), QStringLiteral("BOULDER.GCS"));
}

TEST_F(CatalogWindow, TabGoesThroughListPlayOptionsExit)
{
    storeGames({"ALPHA.GCS"});
    openWindow();
    // The list comes last because the round starts and ends there.
    const QWidget* expected[] = {&button("cmdPlay"), &button("cmdOptions"), &button("cmdExit"), &list()};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

// ---- Preview ----------------------------------------------------------------

TEST_F(CatalogWindow, PreviewIsFoundWhateverTheLetterCaseAndStretchedToTheFrame)
{
    // The picture's name is the game's first six characters, ending included if the name is short,
    // and 00.BMP. Sea Wolf.gcs gives Sea Wo and so Sea Wo00.BMP, matched here by SEA WO00.BMP.
    const struct {
        const char* game;
        const char* picture;
    } cases[] = {
        {"ABCDEFGH.GCS", "abcdef00.bmp"},
        {"AB.GCS", "Ab.Gcs00.BMP"},  // shorter than six: the whole name
        {"Sea Wolf.gcs", "SEA WO00.BMP"},
    };
    for (const auto& c : cases) {
        addFiles({c.game});
        root_.write(std::string("Games/") + c.picture, pictureBytes(40, 30, Qt::red));
    }
    storeOptions(installEmulator(gameDir_));
    openWindow();
    // Rows are looked up in the shown list, as it sorts the games in its own way.
    const QStringList games = shownGames();

    for (const auto& c : cases) {
        clickRow(static_cast<int>(games.indexOf(QLatin1String(c.game))));
        ASSERT_EQ(selectedGame(), QLatin1String(c.game));
        const QLabel& preview = label("imgPreview");
        EXPECT_FALSE(label("lblNotAvailable").isVisible()) << c.game;
        const QPixmap shown = preview.pixmap();
        ASSERT_FALSE(shown.isNull()) << c.game;
        // The 40 by 30 picture must fill the label inside its frame exactly, whatever that does to
        // its proportions.
        EXPECT_EQ(shown.size(), preview.contentsRect().size());
        EXPECT_EQ(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    }
}

TEST_F(CatalogWindow, PreviewMissingOrUnreadableShowsNotAvailableOverAnEmptyFrame)
{
    // Each row fails for another reason: no file, text instead of a picture, an empty file, pixels
    // cut short, 60000 by 60000 claimed, one side of 100000, and a folder in the file's place. The
    // last row's x makes FOLDER00.BMP a folder.
    const struct {
        const char* game;
        const char* picture;  // nullptr: none
        std::string bytes;
    } cases[] = {
        {"NOPICT01.GCS", nullptr, ""},
        {"TEXTPI01.GCS", "TEXTPI00.BMP", "not a picture at all"},
        {"EMPTYP01.GCS", "EMPTYP00.BMP", ""},
        {"TRUNCA01.GCS", "TRUNCA00.BMP", pictureBytes(64, 64, Qt::blue).substr(0, 200)},
        {"HUGEPI01.GCS", "HUGEPI00.BMP", bmpHeaderOnly(60000, 60000)},
        {"WIDEPI01.GCS", "WIDEPI00.BMP", bmpHeaderOnly(100000, 1)},
        {"FOLDER01.GCS", "FOLDER00.BMP/x", ""},  // a folder of that name
    };
    root_.write("Games/GOODPI00.BMP", pictureBytes(8, 8, Qt::green));
    addFiles({"GOODPI01.GCS"});
    for (const auto& c : cases) {
        addFiles({c.game});
        // nullptr means that no file is written; an empty string writes an empty one, which is a
        // case of its own.
        if (c.picture)
            root_.write(std::string("Games/") + c.picture, c.bytes);
    }
    storeOptions(installEmulator(gameDir_));
    openWindow();
    const QStringList games = shownGames();

    for (const auto& c : cases) {
        // A good picture first, so the frame is seen to be cleared.
        clickRow(static_cast<int>(games.indexOf(QStringLiteral("GOODPI01.GCS"))));
        ASSERT_FALSE(label("imgPreview").pixmap().isNull());
        ASSERT_FALSE(label("lblNotAvailable").isVisible());

        clickRow(static_cast<int>(games.indexOf(QLatin1String(c.game))));
        ASSERT_EQ(selectedGame(), QLatin1String(c.game));
        EXPECT_TRUE(label("lblNotAvailable").isVisible()) << c.game;
        EXPECT_TRUE(label("imgPreview").pixmap().isNull()) << c.game;
    }
}

TEST_F(CatalogWindow, PreviewFollowsKeys)
{
    storeGames({"ALPHAGAM.GCS", "BETAGAME.GCS"});
    root_.write("Games/BETAGA00.BMP", pictureBytes(8, 8, Qt::red));
    openWindow();

    // ALPHAGAM.GCS has no picture and BETAGAME.GCS has one, so the two presses pass from the label
    // to a preview.
    QTest::keyClick(&list(), Qt::Key_Down);
    settle();
    EXPECT_TRUE(label("lblNotAvailable").isVisible());
    QTest::keyClick(&list(), Qt::Key_Down);
    settle();
    EXPECT_FALSE(label("lblNotAvailable").isVisible());
    EXPECT_FALSE(label("imgPreview").pixmap().isNull());
}

TEST_F(CatalogWindow, PreviewUsesTheGameDirectoryReadLast)
{
    storeGames({"SHARED01.GCS"});
    const fs::path other = root_ / "Other";
    // Both folders hold the same game, so the list looks alike; the picture is only in this one
    // and tells which folder the preview was read from.
    root_.write("Other/SHARED01.GCS");
    root_.write("Other/shared00.bmp", pictureBytes(8, 8, Qt::red));
    openWindow();
    storeOptions(installEmulator(other));
    // The window opened with the first folder; these two calls make it read the stored options
    // again, and settle() lets the new folder's listing arrive.
    window_->GetPath();
    window_->GetOptions();
    settle();

    clickRow(0);

    EXPECT_FALSE(label("lblNotAvailable").isVisible());
    EXPECT_FALSE(label("imgPreview").pixmap().isNull());
}

// ---- Play -------------------------------------------------------------------

TEST_F(CatalogWindow, EveryPlayTriggerStartsTheSelectedGameOnce)
{
    const struct {
        const char* trigger;
        std::function<void(CatalogWindow&)> act;
    } cases[] = {
        {"Play button", [](CatalogWindow& t) { QTest::mouseClick(&t.button("cmdPlay"), Qt::LeftButton); }},
        {"Ctrl+P", [](CatalogWindow& t) { QTest::keyClick(&t.list(), Qt::Key_P, Qt::ControlModifier); }},
        {"File, Play Game", [](CatalogWindow& t) { t.window_->findChild<QAction*>("mnuPlay")->trigger(); }},
        {"Enter in the list", [](CatalogWindow& t) { QTest::keyClick(&t.list(), Qt::Key_Return); }},
        {"keypad Enter", [](CatalogWindow& t) { QTest::keyClick(&t.list(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Enter on Play",
         [](CatalogWindow& t) {
             t.button("cmdPlay").setFocus();
             QTest::keyClick(&t.button("cmdPlay"), Qt::Key_Return);
         }},
        {"double-click", [](CatalogWindow& t) { t.doubleClickRow(1); }},
    };
    // The space in the second name, the one played, shows that a game stays one argument.
    storeGames({"ALPHA.GCS", "Beta Game.gcs"});
    for (const auto& c : cases) {
        // starter_ outlives the windows, so starts from the case before are cleared.
        starter_.commands.clear();
        openWindow();
        clickRow(1);
        c.act(*this);
        settle();
        // A double-click brings two clicks, and Enter on Play meets a button that is also the
        // default, yet neither may start the game twice.
        ASSERT_EQ(starter_.commands.size(), 1u) << c.trigger;
        EXPECT_EQ(starter_.commands[0].program, emulator()) << c.trigger;
        EXPECT_EQ(starter_.commands[0].arguments, withGame("Beta Game.gcs")) << c.trigger;
    }
}

TEST_F(CatalogWindow, DoubleClickSelectsPreviewsAndStartsTheEmulatorWithExactArguments)
{
    // This test starts a process, since a recorder could not show what a program receives.
    DetachedProgramStarter realStarter;
    const Services services{messages_, fileDialog_, realStarter, programDir_};
    // Quotes, spaces and $(x) would be split or expanded by a shell; the name must arrive
    // unchanged as one argument. Its first six characters are it's, a space and a quote, which
    // gives the picture's name below.
    storeGames({"ALPHA.GCS", "it's \"odd\" $(x).gcs"});
    root_.write("Games/IT'S \"00.BMP", pictureBytes(8, 8, Qt::red));
    openWindow(services);

    doubleClickRow(1);

    EXPECT_FALSE(label("imgPreview").pixmap().isNull());
    // The program runs on its own after the click, so its arguments have to be waited for. If none
    // come, the recorded messages may tell why the start failed.
    const auto arguments = StandIn::waitForArguments(gameDir_);
    ASSERT_TRUE(arguments.has_value()) << messages_.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(*arguments, withGame("it's \"odd\" $(x).gcs"));
    EXPECT_TRUE(messages_.texts.isEmpty());
}

TEST_F(CatalogWindow, PlayWithNoGameSelectedPassesOnlyTheSwitches)
{
    storeGames({"ALPHA.GCS"});
    openWindow();

    QTest::keyClick(&list(), Qt::Key_Return);
    settle();

    ASSERT_EQ(starter_.commands.size(), 1u);
    // No empty argument may stand in the missing game's place.
    EXPECT_EQ(starter_.commands[0].arguments, kSwitchArgs);
}

TEST_F(CatalogWindow, EnterOnAnotherButtonPressesThatButton)
{
    storeGames({"ALPHA.GCS"});
    openWindow();
    ModalDialogWatcher watcher;
    // Enter plays while the list has the focus, so the focus is moved to a button with another
    // duty.
    button("cmdOptions").setFocus();

    QTest::keyClick(&button("cmdOptions"), Qt::Key_Return);
    settle();  // the dialog opens once the options file is read

    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmOptions")});
    EXPECT_TRUE(starter_.commands.empty());
}

TEST_F(CatalogWindow, StartThatFailsNamesTheProgramAndTheReason)
{
    storeGames({"ALPHA.GCS"});
    starter_.failure = "Permission denied";
    openWindow();

    // No game is selected; Play starts the emulator all the same, and so the failure is reached.
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    settle();

    EXPECT_EQ(messages_.texts,
              QStringList{QString::fromStdString("Could not start " + emulator() + ": Permission denied")});
    // The window is the message's parent, which keeps the box in front of it.
    EXPECT_EQ(messages_.parents, QList<QWidget*>{window_.get()});
}

// ---- Exit -------------------------------------------------------------------

TEST_F(CatalogWindow, EveryWayOutEndsTheProgramOnce)
{
    const struct {
        const char* way;
        std::function<void(CatalogWindow&)> act;
    } cases[] = {
        {"Escape in the list", [](CatalogWindow& t) { QTest::keyClick(&t.list(), Qt::Key_Escape); }},
        {"Escape on Options",
         [](CatalogWindow& t) {
             t.button("cmdOptions").setFocus();
             QTest::keyClick(&t.button("cmdOptions"), Qt::Key_Escape);
         }},
        {"Exit button", [](CatalogWindow& t) { QTest::mouseClick(&t.button("cmdExit"), Qt::LeftButton); }},
        {"File, Exit", [](CatalogWindow& t) { t.window_->findChild<QAction*>("mnuExit")->trigger(); }},
        {"close box", [](CatalogWindow& t) { t.window_->close(); }},
    };
    storeGames({"ALPHA.GCS"});
    for (const auto& c : cases) {
        openWindow();
        // The spy listens to this one window, so it is made after openWindow() and before the
        // action.
        QSignalSpy exits(window_.get(), &frmMain::exitRequested);
        c.act(*this);
        // Closing the window and asking for the exit must come to one signal, whichever of the two
        // comes first.
        EXPECT_EQ(exits.count(), 1) << c.way;
        EXPECT_FALSE(window_->isVisible()) << c.way;
        EXPECT_TRUE(starter_.commands.empty()) << c.way;
    }
}

// ---- Options ----------------------------------------------------------------

TEST_F(CatalogWindow, OptionsOpensCentredAndTheListFollowsAChangedGameDirectory)
{
    storeGames({"OLDGAME.GCS"});
    const fs::path other = root_ / "NewEmu";
    root_.write("NewEmu/NEWGAME1.GCS");
    root_.write("NewEmu/newgame2.gcs");
    // The options still name the first emulator; the second one is only installed, for the dialog
    // to choose.
    const std::string otherEmulator = installEmulator(other);
    openWindow();
    clickRow(0);

    ModalDialogWatcher watcher([&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), window_.get());
        // Two pixels of slack, as halving odd sizes rounds.
        EXPECT_LE((dialog.frameGeometry().center() - window_->frameGeometry().center()).manhattanLength(), 2);
        // Another emulator saved there; a dialog going makes the window read
        // its values again.
        storeOptions(otherEmulator, " -JOY");
        window_->GetPath();
        window_->GetOptions();
    });
    QTest::keyClick(&list(), Qt::Key_O, Qt::ControlModifier);
    settle();  // the dialog opens once the options file is read

    ASSERT_EQ(watcher.seen.size(), 1);
    // The new folder is listed off the window's thread.
    settle();
    EXPECT_EQ(shownGames(), QStringList({"NEWGAME1.GCS", "newgame2.gcs"}));
    // OLDGAME.GCS is not in the new folder, so its selection has nothing to pass to.
    EXPECT_FALSE(list().selectionModel()->hasSelection());
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    settle();
    ASSERT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].program, (other / "arvoline.exe").string());
    // The space before -JOY must not become an empty argument, and with nothing selected no game
    // comes before it.
    EXPECT_EQ(starter_.commands[0].arguments, Args{"-JOY"});
}

TEST_F(CatalogWindow, OptionsLeavingTheGameDirectoryKeepsTheListAndSelection)
{
    storeGames({"ALPHA.GCS", "BETA.GCS"});
    openWindow();
    clickRow(1);

    // The watcher rejects the dialog, so nothing is saved and the directory stays.
    ModalDialogWatcher watcher;
    QTest::mouseClick(&button("cmdOptions"), Qt::LeftButton);
    settle();  // the dialog opens once the options file is read

    ASSERT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmOptions")});
    EXPECT_EQ(selectedGame(), QStringLiteral("BETA.GCS"));
    EXPECT_EQ(shownGames().size(), 2);
}

// ---- Layout -----------------------------------------------------------------

TEST_F(CatalogWindow, IsAFixedWindowLaidOutAsDesigned)
{
    storeGames({"ALPHA.GCS"});
    openWindow();

    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Arvoline. The ultimate game collection"));
    // The design is measured in twips, 1440 to the inch.
    EXPECT_EQ(window_->centralWidget()->size(), Twips::size(6705, 5280));
    // Equal limits leave the user no other size to drag the window to.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    EXPECT_FALSE(window_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window_->windowIcon().isNull());

    const struct {
        const char* name;
        QRect place;
    } controls[] = {
        {"imgArvoline", Twips::rect(0, 0, 4590, 1335)},      {"filGames", Twips::rect(120, 1920, 2295, 2790)},
        {"imgPreview", Twips::rect(2880, 2040, 3615, 2655)}, {"cmdPlay", Twips::rect(360, 4800, 1695, 375)},
        {"cmdOptions", Twips::rect(3120, 4800, 1215, 375)},  {"cmdExit", Twips::rect(4800, 4800, 1695, 375)},
    };
    for (const auto& c : controls)
        EXPECT_EQ(window_->findChild<QWidget*>(QLatin1String(c.name))->geometry(), c.place) << c.name;

    // 4590 by 1335 twips are 306 by 89 pixels at 15 twips to the pixel, so the picture fits its
    // label without scaling.
    EXPECT_EQ(label("imgArvoline").pixmap().size(), QSize(306, 89));
    EXPECT_TRUE(button("cmdPlay").isDefault());
    // Labels show their texts whole, and the "not available" text lies on the frame.
    for (const char* name : {"lblListGames", "lblPreview", "lblNotAvailable"})
        EXPECT_GE(label(name).width(), label(name).sizeHint().width()) << name;
    EXPECT_TRUE(label("imgPreview").geometry().contains(label("lblNotAvailable").geometry()));
}

TEST_F(CatalogWindow, MenusCarryTheirCaptionsAndShortcuts)
{
    storeGames({"ALPHA.GCS"});
    openWindow();

    // An empty QKeySequence states that the item has no shortcut, which is checked like any other.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {"mnuPlay", "&Play Game", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mnuStop", "&Stop Game", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"mnuFind", "&Find Game...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mnuGameInfo", "Game &Information...", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"mnuFavourite", "F&avourite", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mnuPlayHistory", "Play His&tory...", QKeySequence()},
        {"mnuForget", "Forget Play &History...", QKeySequence()},
        {"mnuForgetAll", "Forget All Play Histor&y...", QKeySequence()},
        {"mnuOptions", "&Options...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuGameOptions", "&Game Options...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {"mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)},  // the desktop's quit key
        {"mnuAbout", "About...", QKeySequence(Qt::Key_F1)},
        {"mnuGameInfoProblems", "Game Information Problems", QKeySequence()},
        {"mnuShowTitles", "Show &Titles", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"mnuSortYear", "Sort by &Year", QKeySequence()},
    };
    for (const auto& item : items) {
        const QAction* action = window_->findChild<QAction*>(QLatin1String(item.name));
        // Stops here for a missing action, which the next lines would read through a null pointer.
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QLatin1String(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    }
    const QMenu* file = window_->findChild<QMenu*>(QStringLiteral("mnuFile"));
    const QMenu* help = window_->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    ASSERT_TRUE(file && help);
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_EQ(help->title(), QStringLiteral("Help"));
    QStringList fileItems;
    // Separators get a mark after their name, so one that became an ordinary item, or the reverse,
    // would show.
    for (const QAction* action : file->actions())
        fileItems.append(action->objectName() + (action->isSeparator() ? QStringLiteral(" -") : QString()));
    EXPECT_EQ(fileItems,
              QStringList({"mnuPlay", "mnuStop", "mnuFind", "mnuGameInfo", "mnuFavourite", "mnuSep3 -",
                           "mnuPlayHistory", "mnuForget", "mnuForgetAll", "mnuSep2 -", "mnuOptions", "mnuGameOptions",
                           "mnusep1 -", "mnuExit"}));
    QStringList menus;
    for (const QAction* menu : window_->menuBar()->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus, QStringList({"&File", "&View", "Help"}));
    const QMenu* view = window_->findChild<QMenu*>(QStringLiteral("mnuView"));
    ASSERT_TRUE(view);
    QStringList viewItems;
    // Separators have no text and appear below as empty strings, so their places are checked too.
    for (const QAction* action : view->actions())
        viewItems.append(action->text());
    EXPECT_EQ(viewItems,
              QStringList({"Sort by &Name", "Sort by &Last Played", "Sort by &Most Played", "&Favourites First",
                           "Sort by &Year", "", "Favourites &Only", "&Games With Own Options", "", "Show &Titles", "",
                           "Big Screen"}));
}

}  // namespace
}  // namespace vdz::test
