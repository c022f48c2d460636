// A run through the real launcher followed to the end of the last process of
// its session (stand-in emulators of ours that fork, ignore SIGTERM, leave a
// grandchild in a group of its own, lose their parent), each kept as a
// session in the library; Stop; the running state; the clocks a run is
// counted on.
#include "catalog/control/catalog_controller.h"
#include "file_bytes.h"
#include "real_run_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "catalog/collection/library_store.h"
#include "catalog/control/game_launch.h"
#include "catalog/control/library.h"
#include "catalog/window/launch_banner.h"
#include "options/detached_program_starter.h"
#include "platform/os/ascii.h"
#include "platform/os/session_processes.h"
#include "platform/qt/session_watch.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GameRunTest : public RealRunFixture {
protected:
    void play()
    {
        const Services services{messages_, fileDialog_, realStarter_, programDir_};
        openWindow(services);
        clickRow(0);
        QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    }
    QAction& stopAction() const { return *window_->findChild<QAction*>(QStringLiteral("mnuStop")); }

    // The sessions the library kept of the game, once all is written.
    std::vector<PlaySession> keptSessions()
    {
        window_->controller().library().drain();
        LibraryStore store(programDir_);
        store.open();
        return store.sessions(LibraryStore::key("Alpha.gcs")).value_or(std::vector<PlaySession>{});
    }
};

TEST_F(GameRunTest, ARunLastsUntilTheLastProcessOfItsSessionEndsAndIsKeptAsASession)
{
    const struct {
        const char* what;
        std::string body;
        bool killParent;                        // the test kills the started program once it runs
        bool stop;                              // Stop Game once it runs
        std::chrono::milliseconds least, most;  // how long the run lasts
        PlaySession::End end;
    } cases[] = {
        {"forks a child that lives 3 s and ends at once itself", "sleep 3 &\nexit 0\n", false, false, 2900ms, 4500ms,
         PlaySession::End::Ended},
        {"a child that ignores SIGTERM, stopped",
         "sh -c 'trap \"\" TERM; echo $$ > child.pid; while :; do sleep 0.1; done' &\nwait\n", false, true, 4900ms,
         7000ms, PlaySession::End::Stopped},
        {"a grandchild in a process group of its own",
         "sh -c 'perl -e \"setpgrp(0, 0); open(my \\$f, q(>), q(grandchild.pgid)); print \\$f getpgrp(); close \\$f; "
         "sleep 3\" &'\nexit 0\n",
         false, false, 2900ms, 4500ms, PlaySession::End::Ended},
        {"its parent killed, its child lives on", "sleep 3 &\nexec sleep 60\n", true, false, 2900ms, 4500ms,
         PlaySession::End::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(gameDir_ / "arvoline.pid");
        writeEmulator(c.body);
        messages_.texts.clear();
        play();
        QSignalSpy ended(&window_->controller().launch(), &GameLaunch::gameEnded);
        ASSERT_TRUE(eventually(
            [&] { return window_->controller().launch().running() && fs::exists(gameDir_ / "arvoline.pid"); }));
        QElapsedTimer clock;
        clock.start();
        const pid_t session = startedPid();
        EXPECT_TRUE(stopAction().isEnabled());
        if (c.killParent) {
            QTest::qWait(300);
            ::kill(session, SIGKILL);
        }
        if (c.stop) {
            ASSERT_TRUE(eventually([&] { return fs::exists(gameDir_ / "child.pid"); }));
            clock.restart();
            stopAction().trigger();
            // The child shrugs SIGTERM off: it is still there a moment before SIGKILL.
            QTest::qWait(4500);
            const pid_t child = static_cast<pid_t>(std::atol(readText(gameDir_ / "child.pid").c_str()));
            EXPECT_EQ(SessionProcesses::sessionOf(child), session);
            EXPECT_EQ(ended.size(), 0);
        }
        ASSERT_TRUE(eventually([&] { return ended.size() == 1; }, 10000));
        const qint64 took = clock.elapsed();
        std::printf("[ %s ] the run's end %lld ms after %s, counted %lld ms\n", c.what, static_cast<long long>(took),
                    c.stop ? "Stop" : "it ran", static_cast<long long>(ended.first().at(2).toLongLong()));
        EXPECT_GE(took, c.least.count() - 400);
        EXPECT_LE(took, c.most.count());
        EXPECT_TRUE(SessionProcesses::members(session).empty()) << "a process of the session is left";
        EXPECT_FALSE(stopAction().isEnabled());
        if (fs::exists(gameDir_ / "grandchild.pgid")) {
            EXPECT_NE(std::atol(readText(gameDir_ / "grandchild.pgid").c_str()), session);
        }

        const std::vector<PlaySession> sessions = keptSessions();
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions.front().end, c.end);
        const qint64 ran = ended.first().at(2).toLongLong();
        EXPECT_EQ(sessions.front().seconds, ran / 1000);
        EXPECT_GE(ran, c.least.count());
        EXPECT_LE(sessions.front().ended - sessions.front().started, ran / 1000 + 1);
        // Under the threshold: a session, but no play.
        const GameRecord* record = window_->controller().library().history().find("Alpha.gcs");
        EXPECT_EQ(record ? record->timesPlayed : 0, PlayHistory::counts(sessions.front().seconds) ? 1 : 0);
        closeWindow();
        fs::remove(programDir_ / LibraryStore::kFileName);
        fs::remove(programDir_ / "library.sqlite-wal");
        fs::remove(programDir_ / "library.sqlite-shm");
        fs::remove(gameDir_ / "child.pid");
        fs::remove(gameDir_ / "grandchild.pgid");
    }
}

// While a run lasts the catalog says so over the bottom of the preview, where
// the start's words were, moving no control; afterwards it is itself again.
TEST_F(GameRunTest, TheRunningStateShowsWhileARunLastsAndGoesWithIt)
{
    writeEmulator("exec sleep 60\n");
    const Services services{messages_, fileDialog_, realStarter_, programDir_};
    openWindow(services);
    clickRow(0);
    const QRect playPlace = button("cmdPlay").geometry();
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(eventually(
        [&] { return !window_->controller().launch().underWay() && window_->controller().launch().running(); }));
    auto* running = window_->findChild<LaunchBanner*>(QStringLiteral("fraRunning"));
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->isVisible());
    auto* label = window_->findChild<QLabel*>(QStringLiteral("lblRunning"));
    EXPECT_EQ(label->text(), QStringLiteral("Alpha.gcs is running"));
    EXPECT_EQ(label->accessibleName(), QStringLiteral("Alpha.gcs is running"));
    auto* preview = window_->findChild<QWidget*>(QStringLiteral("imgPreview"));
    EXPECT_EQ(running->geometry().bottom(), preview->geometry().bottom());
    EXPECT_EQ(button("cmdPlay").geometry(), playPlace) << "a control moved";
    EXPECT_EQ(stopAction().shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    if (const char* shots = std::getenv("VADODOZAV_SHOTS"))
        window_->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/running.png"));

    stopAction().trigger();
    ASSERT_TRUE(eventually([&] { return !window_->controller().launch().running(); }));
    EXPECT_FALSE(running->isVisible());
    EXPECT_EQ(selectedGame(), QStringLiteral("Alpha.gcs"));
    // Stopped: no failure to tell.
    EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join('\n').toStdString();
    const std::vector<PlaySession> sessions = keptSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front().end, PlaySession::End::Stopped);
}

// The machine sleeps an hour during a run: the wall clock moves on by the
// hour, the counted clock does not, and the hour is not play.
TEST_F(GameRunTest, TimeTheMachineSleptIsNotCounted)
{
    writeEmulator("while [ ! -e go ]; do sleep 0.05; done\n");
    const Services services{messages_, fileDialog_, realStarter_, programDir_};
    openWindow(services);
    auto slept = std::make_shared<std::chrono::seconds>(0s);
    window_->controller().launch().setClock({[] { return std::chrono::steady_clock::now(); },
                                             [slept] { return QDateTime::currentDateTime().addSecs(slept->count()); }});
    clickRow(0);
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return window_->controller().launch().running(); }));
    QTest::qWait(3000);
    *slept = 1h;  // asleep, and woken
    QTest::qWait(3000);
    std::ofstream(gameDir_ / "go") << "";
    ASSERT_TRUE(eventually([&] { return !window_->controller().launch().running(); }));
    const std::vector<PlaySession> sessions = keptSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_GE(sessions.front().ended - sessions.front().started, 3606);
    EXPECT_GE(sessions.front().seconds, 6);
    EXPECT_LE(sessions.front().seconds, 8);
    const GameRecord* record = window_->controller().library().history().find("Alpha.gcs");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->timesPlayed, 1);
    EXPECT_EQ(record->secondsPlayed, sessions.front().seconds);
}

// Closing the catalog leaves the game running, and its run so far is kept:
// a session that ended with the catalog, and the end line in its log.
TEST_F(GameRunTest, ClosingTheCatalogKeepsTheRunSoFar)
{
    writeEmulator("exec sleep 60\n");
    play();
    ASSERT_TRUE(eventually([&] { return window_->controller().launch().running(); }));
    QTest::qWait(6000);
    const pid_t pid = startedPid();
    window_->close();
    const std::vector<PlaySession> sessions = keptSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front().end, PlaySession::End::Closed);
    EXPECT_GE(sessions.front().seconds, 6);
    EXPECT_EQ(window_->controller().library().history().find("Alpha.gcs")->timesPlayed, 1);
    closeWindow();
    EXPECT_EQ(SessionProcesses::sessionOf(pid), pid) << "the game did not run on";
    std::string log;
    for (const auto& entry : fs::directory_iterator(root_ / "state/vadodozav"))
        if (entry.path().extension() == ".log")
            log = readText(entry.path());
    EXPECT_TRUE(log.ends_with("still running when the catalog closed\n")) << log;
    // Here the test process stands for whoever reaps after the catalog.
    ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
}

}  // namespace
}  // namespace vdz::test
