// The catalog over a game folder whose file system stalls a read, stalls a
// lookup or stops answering: the window keeps answering, and what has no
// answer within the bound is told as such.
#include "catalog/control/catalog_controller.h"
#include "catalog_fixture.h"
#include "modal_dialog_watcher.h"
#include "picture_bytes.h"
#include "sample_options.h"
#include "stall_mount.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "background_threads.h"
#include "options/options_file.h"
#include "options_dialog/frm_options.h"
#include "platform/os/ascii.h"
#include "stand_in.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A frame at 60 Hz, in milliseconds.
constexpr double kFrame = 1000.0 / 60;

// How long events posted to the window take to come back through its event
// loop: the median and the longest of a series.
struct RoundTrips {
    double median = 0;
    double longest = 0;
};

RoundTrips roundTrips(QObject& window, int count = 30)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        bool back = false;
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(
            &window, [&back] { back = true; }, Qt::QueuedConnection);
        while (!back)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        QTest::qWait(2);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// A game folder that is our stalling file system over a backing folder with
// the stand-in emulator. Whatever a test leaves stalled is released, and the
// window and every bounded call are gone, before the file system is unmounted.
class MountedCatalog : public CatalogFixture {
protected:
    void makeBacking()
    {
        backing_ = root_ / "Backing";
        fs::create_directories(backing_);
        StandIn::install(backing_);
    }
    void TearDown() override
    {
        if (mount_)
            mount_->release();
        closeWindow();
        mount_.reset();
    }

    fs::path backing_;
    std::unique_ptr<StallMount> mount_;
};

class StallingFolder : public MountedCatalog {
protected:
    void SetUp() override
    {
        makeBacking();
        for (const char* game : {"SLOWGAME.GCS", "FASTGAME.GCS"})
            root_.write(std::string("Backing/") + game);
        root_.write("Backing/SLOWGA00.BMP", pictureBytes(32, 24, Qt::red));
        root_.write("Backing/FASTGA00.BMP", pictureBytes(32, 24, Qt::green));
        mount_ = std::make_unique<StallMount>(backing_, gameDir_);
        ASSERT_TRUE(mount_->mounted()) << mount_->why();
        storeOptions(ascii::toUpper((gameDir_ / "arvoline.exe").string()));
        openWindow();
        ASSERT_EQ(shownGames(), QStringList({"FASTGAME.GCS", "SLOWGAME.GCS"}));
        // Whatever a test does, nothing stays stalled for long.
        mount_->releaseAfter(30s);
    }

    // A click that must come back at once, whatever the file system does.
    void pressRow(int row)
    {
        const QRect place = list().visualRect(list().model()->index(row, 0));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, place.center());
        EXPECT_LT(clock.elapsed(), 500) << "the click waited on the file system";
    }
    void pressButton(const char* name)
    {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(&button(name), Qt::LeftButton);
        EXPECT_LT(clock.elapsed(), 500) << name << " waited on the file system";
    }
    void expectAnswering(const char* when)
    {
        const RoundTrips trips = roundTrips(*window_);
        EXPECT_LT(trips.median, kFrame) << when;
        EXPECT_LT(trips.longest, 250) << when;
        std::printf("[ round trip ] %s: median %.3f ms, longest %.3f ms\n", when, trips.median, trips.longest);
    }
    QColor previewColour() const
    {
        const QImage shown = label("imgPreview").pixmap().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    }
    bool toldNotAnswering() const { return messages_.texts.filter(QStringLiteral("does not answer")).size() > 0; }
};

TEST_F(StallingFolder, AStalledPictureReadLeavesTheWindowAnsweringAndOnlyTheSelectedPictureShows)
{
    mount_->stallReads("SLOWGA00.BMP");
    pressRow(1);
    ASSERT_TRUE(mount_->stalled());
    expectAnswering("picture read stalled");
    // No answer within the bound: told as not available.
    EXPECT_TRUE(eventually([&] { return label("lblNotAvailable").isVisible(); }));
    EXPECT_TRUE(label("imgPreview").pixmap().isNull());

    // Another game's picture still comes while the first read hangs.
    pressRow(0);
    ASSERT_TRUE(eventually([&] { return previewColour() == QColor(Qt::green); }));
    EXPECT_FALSE(label("lblNotAvailable").isVisible());

    // The stalled picture's late answer is not shown over the selected game's.
    mount_->release();
    QTest::qWait(300);
    EXPECT_EQ(previewColour(), QColor(Qt::green));
    pressRow(1);
    EXPECT_TRUE(eventually([&] { return previewColour() == QColor(Qt::red); }));
}

TEST_F(StallingFolder, AChangeWhoseFileStallsLeavesTheWindowAnsweringAndLandsWhenTheMountAnswers)
{
    pressRow(0);
    ASSERT_EQ(list().selectedName(), "FASTGAME.GCS");
    // Renamed through the mount by a thread whose own calls pass; whoever
    // looks at the new name next waits.
    std::thread mover([&] {
        mount_->spare(static_cast<pid_t>(::gettid()));
        mount_->stallLookups("ZZGAME.GCS");
        fs::rename(gameDir_ / "FASTGAME.GCS", gameDir_ / "ZZGAME.GCS");
    });
    mover.join();
    // The news of the rename comes meanwhile; the window does not wait for its file.
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(200);
    EXPECT_LT(clock.elapsed(), 1000) << "the window waited on a changed name's file";
    ASSERT_TRUE(mount_->stalled());
    expectAnswering("a changed name's file stalls");
    pressRow(1);
    pressRow(0);
    EXPECT_EQ(shownGames(), QStringList({"FASTGAME.GCS", "SLOWGAME.GCS"}));
    EXPECT_EQ(list().selectedName(), "FASTGAME.GCS");

    // Once the file is looked at, the rename comes in whole and the selection follows it.
    mount_->release();
    ASSERT_TRUE(eventually([&] { return shownGames() == QStringList({"SLOWGAME.GCS", "ZZGAME.GCS"}); }));
    EXPECT_EQ(list().selectedName(), "ZZGAME.GCS");
}

TEST_F(StallingFolder, APictureStillBeingReadWhenFindLeavesNothingSelectedNeverShows)
{
    mount_->stallReads("SLOWGA00.BMP");
    pressRow(1);
    ASSERT_TRUE(mount_->stalled());
    QTest::keyClick(&list(), Qt::Key_F, Qt::ControlModifier);
    auto* find = window_->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    ASSERT_NE(find, nullptr);
    QTest::keyClicks(find, "zzz");
    ASSERT_TRUE(selectedGame().isEmpty());

    // The read comes in after the selection went: nothing is shown for it.
    mount_->release();
    QTest::qWait(300);
    EXPECT_TRUE(label("imgPreview").pixmap().isNull());
}

TEST_F(StallingFolder, AStalledLookupMakesPlaySayTheFolderDoesNotAnswerAndNeverStartLate)
{
    pressRow(0);
    settle();
    // The folder's own watches run throughout; what Play starts comes on top.
    const int watching = backgroundThreads();
    mount_->stallLookups("arvoline.exe");
    pressButton("cmdPlay");
    ASSERT_TRUE(mount_->stalled());
    expectAnswering("emulator lookup stalled");
    ASSERT_TRUE(eventually([&] { return toldNotAnswering(); }));
    EXPECT_EQ(messages_.texts,
              QStringList{QStringLiteral("The game folder %1 does not answer.")
                              .arg(QString::fromStdString(ascii::toUpper(gameDir_.string()) + "/"))});

    // The answer that comes after the user was told is dropped: no start, no message.
    mount_->release();
    ASSERT_TRUE(eventually([&] { return backgroundThreads() <= watching; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(starter_.commands.empty());
    EXPECT_EQ(messages_.texts.size(), 1);

    // Answering again, Play starts the game.
    pressButton("cmdPlay");
    settle();
    ASSERT_EQ(starter_.commands.size(), 1u);
    EXPECT_EQ(starter_.commands[0].arguments.at(0), "FASTGAME.GCS");

    // An answer a second late is slow, not stalled: the game starts.
    mount_->stallLookups("arvoline.exe");
    pressButton("cmdPlay");
    ASSERT_TRUE(mount_->stalled());
    QTest::qWait(1000);
    mount_->release();
    settle();
    EXPECT_EQ(starter_.commands.size(), 2u);
    EXPECT_EQ(messages_.texts.size(), 1) << messages_.texts.join('\n').toStdString();
}

TEST_F(StallingFolder, PlayPressedOverAndOverOnADeadMountHoldsFewThreadsAndOneBoxAtATime)
{
    pressRow(0);
    settle();
    const int watching = backgroundThreads();
    mount_->stopAnswering();
    // A box holds the user, as a real modal one does, while events go on and
    // Play keeps being pressed under it.
    int open = 0;
    int mostOpen = 0;
    int mostThreads = 0;
    messages_.onShow = [&](const QString&) {
        mostOpen = std::max(mostOpen, ++open);
        QTest::qWait(700);
        --open;
    };
    QTimer presses;
    presses.setInterval(30);
    int pressed = 0;
    QObject::connect(&presses, &QTimer::timeout, [&] {
        ++pressed;
        QMetaObject::invokeMethod(&button("cmdPlay"), "click", Qt::QueuedConnection);
        mostThreads = std::max(mostThreads, backgroundThreads() - watching);
    });
    presses.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8000)
        QTest::qWait(5);
    presses.stop();
    expectAnswering("Play pressed on a dead mount");
    std::printf("[ dead mount ] %d presses, at most %d threads, %d boxes, at most %d open at once\n", pressed,
                mostThreads, static_cast<int>(messages_.texts.size()), mostOpen);

    EXPECT_GT(pressed, 150);
    EXPECT_EQ(mostOpen, 1);
    EXPECT_GE(messages_.texts.size(), 1);
    // One lookup held by the mount, and the picture reads: never one a press.
    EXPECT_LE(mostThreads, Background::kMaxThreads);
    EXPECT_LE(backgroundThreads() - watching, 2);
    EXPECT_TRUE(starter_.commands.empty());
    messages_.onShow = nullptr;
}

TEST_F(StallingFolder, BoundedWorkPastTheThreadCapIsToldAsNotAnsweringAtOnce)
{
    settle();
    const int watching = backgroundThreads();
    mount_->stopAnswering();
    const std::string stuck = (gameDir_ / "FASTGAME.GCS").string();
    int noAnswers = 0;
    QObject context;
    for (int i = 0; i < Background::kMaxThreads + 5; ++i) {
        Background::run(&context,
                        [stuck](Background::Job&) {
                            std::error_code ec;
                            (void)std::filesystem::exists(stuck, ec);
                        },
                        {}, {std::chrono::hours(1), [&] { ++noAnswers; }});
    }
    ASSERT_TRUE(mount_->stalled());
    EXPECT_LE(backgroundThreads(), Background::kMaxThreads);
    // Those past the cap are told at once, without their bound of an hour.
    EXPECT_TRUE(eventually([&] { return noAnswers >= 5; }, 1000)) << noAnswers;
    mount_->release();
    EXPECT_TRUE(eventually([&] { return backgroundThreads() <= watching; }));
}

TEST_F(StallingFolder, AMountThatStopsAnsweringLeavesPreviewPlayOptionsAboutAndExitWorking)
{
    mount_->stopAnswering();
    pressRow(1);
    pressButton("cmdPlay");
    ASSERT_TRUE(mount_->stalled());
    expectAnswering("mount dead");
    EXPECT_TRUE(eventually([&] { return label("lblNotAvailable").isVisible(); }));
    ASSERT_TRUE(eventually([&] { return toldNotAnswering(); }));

    // Options > OK: the path check is bounded too, and the dialog stays.
    messages_.texts.clear();
    bool stayedOpen = false;
    RoundTrips duringCheck;
    auto watcher = std::make_unique<ModalDialogWatcher>([&](QDialog& dialog) {
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        // Measured from inside the check, while it waits for the mount.
        QTimer::singleShot(300, &dialog, [&] { duringCheck = roundTrips(dialog, 10); });
        ok->click();
        stayedOpen = dialog.isVisible();
    });
    // The dialog opens once the options file is read; it is modal, so the
    // wait ends when it has gone.
    QTest::mouseClick(&button("cmdOptions"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !watcher->seen.isEmpty(); }, 10000));
    EXPECT_EQ(watcher->seen, QStringList{QStringLiteral("vdz::frmOptions")});
    watcher.reset();
    EXPECT_TRUE(stayedOpen);
    EXPECT_GT(duringCheck.longest, 0.0) << "nothing ran during the path check";
    EXPECT_LT(duringCheck.median, kFrame);
    std::printf("[ round trip ] dialog's path check: median %.3f ms, longest %.3f ms\n", duringCheck.median,
                duringCheck.longest);
    ASSERT_GE(messages_.texts.size(), 1);
    EXPECT_TRUE(messages_.texts.first().startsWith(QStringLiteral("The emulator path ")));
    EXPECT_TRUE(messages_.texts.first().endsWith(QStringLiteral(" does not answer.")));
    // Leaving the dialog re-reads the path; its folder does not answer, so the
    // list stays, and the game directory once the test's bound has passed.
    EXPECT_TRUE(eventually([&] { return !window_->controller().gameDirectory().empty(); }));
    EXPECT_EQ(window_->controller().gameDirectory(), ascii::toUpper(gameDir_.string()) + "/");
    EXPECT_EQ(shownGames(), QStringList({"FASTGAME.GCS", "SLOWGAME.GCS"}));

    // About opens and closes, Exit ends the program, all while the mount hangs.
    ModalDialogWatcher about;
    window_->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_EQ(about.seen, QStringList{QStringLiteral("vdz::frmAbout")});
    QSignalSpy exits(window_.get(), &frmMain::exitRequested);
    pressButton("cmdExit");
    EXPECT_EQ(exits.count(), 1);
}

// The game folder's own listing stalls: at start-up, or when the folder at
// the path is listed afresh. The window never waits for it.
class StallingListing : public MountedCatalog {
protected:
    void SetUp() override
    {
        makeBacking();
        root_.write("Backing/MOUNTED.GCS");
        storeOptions(ascii::toUpper((gameDir_ / "arvoline.exe").string()));
    }

    void mount(const std::vector<std::string>& stalls)
    {
        mount_ = std::make_unique<StallMount>(backing_, gameDir_, stalls);
        ASSERT_TRUE(mount_->mounted()) << mount_->why();
        mount_->releaseAfter(30s);
    }
    // Loads and shows the window as the program does, which must not wait.
    void startWindow()
    {
        QElapsedTimer clock;
        clock.start();
        window_ = std::make_unique<frmMain>(services_);
        window_->Load();
        window_->show();
        EXPECT_LT(clock.elapsed(), 500) << "the start waited on the game folder";
        QApplication::setActiveWindow(window_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void expectAnswering(const char* when)
    {
        const RoundTrips trips = roundTrips(*window_);
        EXPECT_LT(trips.median, kFrame) << when;
        EXPECT_LT(trips.longest, 250) << when;
        std::printf("[ round trip ] %s: median %.3f ms, longest %.3f ms\n", when, trips.median, trips.longest);
    }
    bool shows(const QStringList& games) const { return shownGames() == games; }
};

TEST_F(StallingListing, AGameFolderThatDoesNotAnswerAtStartUpFillsTheListWhenItDoes)
{
    const struct {
        const char* what;
        const char* command;
    } cases[] = {
        {"listing stalled at start-up", "list /"},
        {"lookups stalled at start-up", "dead"},
    };
    for (const auto& c : cases) {
        mount({c.command});
        startWindow();
        ASSERT_TRUE(mount_->stalled()) << c.what;
        expectAnswering(c.what);
        EXPECT_TRUE(shownGames().isEmpty()) << c.what;
        EXPECT_TRUE(window_->awaitingAnswers()) << c.what;
        // Play waits for the listing's emulator test within the bound, then says so.
        QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
        EXPECT_TRUE(eventually([&] { return !messages_.texts.filter(QStringLiteral("does not answer")).isEmpty(); }))
            << c.what;
        EXPECT_EQ(messages_.texts,
                  QStringList{QStringLiteral("The game folder %1 does not answer.")
                                  .arg(QString::fromStdString(ascii::toUpper(gameDir_.string()) + "/"))})
            << c.what;

        mount_->release();
        EXPECT_TRUE(eventually([&] { return shows({"MOUNTED.GCS"}); })) << c.what;
        // The emulator test the listing asked for answers off the window's thread.
        EXPECT_TRUE(eventually([&] { return !window_->controller().gameDirectory().empty(); })) << c.what;
        EXPECT_EQ(window_->controller().gameDirectory(), ascii::toUpper(gameDir_.string()) + "/") << c.what;
        settle();
        EXPECT_TRUE(starter_.commands.empty()) << "a Play told as not answered started late: " << c.what;
        messages_.texts.clear();
        TearDown();
    }
}

TEST_F(StallingListing, ExitEndsTheWindowAtOnceWhileItsListingStalls)
{
    mount({"dead"});
    startWindow();
    ASSERT_TRUE(mount_->stalled());
    QSignalSpy exits(window_.get(), &frmMain::exitRequested);
    QTest::mouseClick(&button("cmdExit"), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 1);
    QElapsedTimer clock;
    clock.start();
    window_.reset();
    EXPECT_LT(clock.elapsed(), 500) << "the window's end waited for its listing";
}

TEST_F(StallingListing, AFreshListingThatStallsKeepsTheListAndOptionsAnswering)
{
    root_.write("Games/PLAIN.GCS");
    installEmulator(gameDir_);
    startWindow();
    ASSERT_TRUE(eventually([&] { return shows({"PLAIN.GCS"}); }));

    // A file system mounted over the game folder: the folder at the path is
    // another now, listed afresh, and that listing stalls.
    mount({"list /"});
    // The window notices on its own thread, so it runs meanwhile.
    bool stalled = false;
    ASSERT_TRUE(eventually([&] { return stalled = stalled || mount_->stalled(1ms); }));
    expectAnswering("fresh listing stalled");
    EXPECT_TRUE(shows({"PLAIN.GCS"})) << "the list before stays until the fresh one is in";

    // Options and re-reading the path after it never wait for the listing.
    ModalDialogWatcher watcher;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(&button("cmdOptions"), Qt::LeftButton);
    // The dialog opens once the options file is read, which is not the game folder's.
    ASSERT_TRUE(eventually([&] { return !watcher.seen.isEmpty(); }));
    EXPECT_LT(clock.elapsed(), 500) << "Options waited for the listing";
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmOptions")});
    expectAnswering("fresh listing stalled, after Options");

    mount_->release();
    EXPECT_TRUE(eventually([&] { return shows({"MOUNTED.GCS"}); }));
    // The emulator test the fresh listing asked for answers off the window's thread.
    EXPECT_TRUE(eventually([&] { return !window_->controller().gameDirectory().empty(); }));
    EXPECT_EQ(window_->controller().gameDirectory(), ascii::toUpper(gameDir_.string()) + "/");
}

// The program folder, where the options file lives, stops answering while
// Options saves: the dialog keeps answering and stays open, and the save that
// fails (our file system takes no writes) is told once it answers again.
class StallingProgramFolder : public CatalogFixture {};

TEST_F(StallingProgramFolder, ASaveThatWaitsKeepsTheDialogAnsweringAndAFailedOneIsStillTold)
{
    // Settings the dialog takes as they are.
    OptionsFile file;
    ASSERT_TRUE(file.open(programDir_ / "options.arv")) << file.error();
    ASSERT_TRUE(file.write(defaultsRecord(installEmulator(gameDir_)))) << file.error();
    file.close();
    const fs::path mounted = root_ / "MountedProgram";
    fs::create_directories(mounted);
    StallMount mount(programDir_, mounted);
    ASSERT_TRUE(mount.mounted()) << mount.why();
    mount.releaseAfter(30s);
    const Services services{messages_, fileDialog_, starter_, mounted};
    frmOptions dialog(services, OptionsLoad::read(mounted));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join('|').toStdString();

    mount.stopAnswering();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 500) << "OK waited on the file system";
    // The save follows the path check's answer, which comes through the event loop.
    bool stalled = false;
    ASSERT_TRUE(eventually([&] { return stalled = stalled || mount.stalled(1ms); }))
        << messages_.texts.join(QLatin1Char('|')).toStdString();
    const RoundTrips trips = roundTrips(dialog);
    EXPECT_LT(trips.median, kFrame);
    EXPECT_LT(trips.longest, 250);
    std::printf("[ round trip ] options save stalled: median %.3f ms, longest %.3f ms\n", trips.median, trips.longest);
    // Neither told nor closed while the save waits, not even by Cancel.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages_.texts.isEmpty());

    mount.release();
    ASSERT_TRUE(eventually([&] { return !messages_.texts.isEmpty(); }));
    EXPECT_TRUE(messages_.texts.first().startsWith(QStringLiteral("The options could not be saved to ")))
        << messages_.texts.first().toStdString();
    EXPECT_TRUE(dialog.isVisible()) << "the dialog keeps the user's values";
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

// Options pressed while the program folder does not answer: the options file
// is read for the dialog off the window's thread, so the window answers
// meanwhile, and the dialog opens with the stored values once it answers.
TEST_F(StallingProgramFolder, AnOptionsReadThatWaitsKeepsTheWindowAnsweringAndTheDialogOpensWhenItIsIn)
{
    const std::string emulator = installEmulator(gameDir_);
    {
        OptionsFile file;
        ASSERT_TRUE(file.open(programDir_ / "options.arv")) << file.error();
        ASSERT_TRUE(file.write(defaultsRecord(emulator))) << file.error();
    }
    const fs::path mounted = root_ / "MountedProgram";
    fs::create_directories(mounted);
    StallMount mount(programDir_, mounted);
    ASSERT_TRUE(mount.mounted()) << mount.why();
    mount.releaseAfter(30s);
    openWindow(Services{messages_, fileDialog_, starter_, mounted});
    const QStringList before = messages_.texts;

    QString path;
    ModalDialogWatcher watcher(
        [&](QDialog& dialog) { path = dialog.findChild<QLineEdit*>(QStringLiteral("txtPath"))->text(); });
    mount.stopAnswering();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(&button("cmdOptions"), Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 500) << "Options waited on the file system";
    ASSERT_TRUE(mount.stalled()) << messages_.texts.join(QLatin1Char('|')).toStdString();
    const RoundTrips trips = roundTrips(*window_);
    EXPECT_LT(trips.median, kFrame);
    EXPECT_LT(trips.longest, 250);
    std::printf("[ round trip ] options read stalled: median %.3f ms, longest %.3f ms\n", trips.median, trips.longest);
    EXPECT_TRUE(watcher.seen.isEmpty()) << "the dialog opened before its values were read";
    // Pressed again meanwhile: still the one dialog once the read is in.
    QTest::mouseClick(&button("cmdOptions"), Qt::LeftButton);

    mount.release();
    ASSERT_TRUE(eventually([&] { return !watcher.seen.isEmpty() && !QApplication::activeModalWidget(); }));
    QTest::qWait(50);
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("vdz::frmOptions")});
    EXPECT_EQ(path.toStdString(), emulator);
    EXPECT_EQ(messages_.texts, before);
}

}  // namespace
}  // namespace vdz::test
