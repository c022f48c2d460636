// Play through the real launcher with stand-in emulators (shell scripts of
// ours): the launch state, one start at a time, the end seen and reaped, a
// failure told with its reason and its last lines, and a run that outlives
// the window.
#include "catalog/control/catalog_controller.h"
#include "file_bytes.h"
#include "real_run_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include "background_threads.h"
#include "catalog/control/game_launch.h"
#include "catalog/control/library.h"
#include "catalog/window/launch_banner.h"
#include "options/detached_program_starter.h"
#include "platform/os/ascii.h"
#include "platform/os/run_log.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

namespace vdz::test {
namespace {

namespace fs = std::filesystem;

// The process's state letter from /proc; none once it is reaped.
std::optional<char> processState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    const std::size_t close = stat.rfind(')');
    return close + 2 < stat.size() ? std::optional<char>(stat[close + 2]) : std::nullopt;
}

class GameLaunchTest : public RealRunFixture {
protected:
    // The emulator: records its start (its pid, its session, a line a start), then does `body`.
    void writeEmulator(const std::string& body) const
    {
        RealRunFixture::writeEmulator(
            std::string("cut -d' ' -f6 /proc/$$/stat > arvoline.sid\necho start >> arvoline.starts\n").append(body));
    }
    int starts() const
    {
        const std::string text = readText(gameDir_ / "arvoline.starts");
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    pid_t startedSession() const { return static_cast<pid_t>(std::atol(readText(gameDir_ / "arvoline.sid").c_str())); }
};

TEST_F(GameLaunchTest, EachEndIsSeenReapedAndToldWhenItIsNotClean)
{
    const struct {
        const char* what;
        std::string body;
        bool endsWithin;   // before the test stops waiting
        QStringList told;  // what the message holds; empty: no message
        bool signalled;
        int code;
    } cases[] = {
        {"ends at once with status 3",
         "echo \"arvoline: cannot open the game $1\" >&2\nexit 3\n",
         true,
         {"The game Alpha.gcs ended with status 3 soon after it started.",
          "Its last lines:\narvoline: cannot open the game Alpha.gcs", "The whole output is in "},
         false,
         3},
        {"killed by a signal",
         "echo about to crash\nkill -SEGV $$\n",
         true,
         {"The game Alpha.gcs was killed by signal 11 (Segmentation fault) soon after it started.",
          "Its last lines:\nabout to crash"},
         true,
         11},
        {"runs 10 s and ends with 0", "sleep 10\nexit 0\n", true, {}, false, 0},
        {"runs on after the catalog", "exec sleep 60\n", false, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.texts.clear();
        fs::remove(gameDir_ / "arvoline.starts");
        writeEmulator(c.body);
        const Services services{messages_, fileDialog_, realStarter_, programDir_};
        openWindow(services);
        // A Play waits for the library's values of the game: read first.
        ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
        clickRow(0);
        QSignalSpy startedSpy(&window_->controller().launch(), &GameLaunch::gameStarted);
        QSignalSpy endedSpy(&window_->controller().launch(), &GameLaunch::gameEnded);
        const QRect playPlace = button("cmdPlay").geometry();

        // A second and third Play while the first starts start nothing.
        QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
        auto* banner = window_->findChild<LaunchBanner*>(QStringLiteral("fraLaunch"));
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("lblLaunch"))->text(),
                  QStringLiteral("Starting Alpha.gcs..."));
        EXPECT_EQ(window_->cursor().shape(), Qt::BusyCursor);
        QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return startedSpy.size() == 1; }));
        // One that has ended is no start under way: Play works again then.
        if (c.code == 0)
            QTest::keyClick(&list(), Qt::Key_Return);
        QTest::qWait(200);
        EXPECT_EQ(button("cmdPlay").geometry(), playPlace) << "a control moved";
        const pid_t pid = startedPid();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(startedSession(), pid) << "not in a session of its own";

        if (c.endsWithin) {
            ASSERT_TRUE(eventually([&] { return endedSpy.size() == 1; }, 15000));
            EXPECT_EQ(starts(), 1);
            const QList<QVariant> ended = endedSpy.first();
            EXPECT_EQ(ended.at(0).toString(), QStringLiteral("Alpha.gcs"));
            EXPECT_EQ(ended.at(1).toDateTime(), startedSpy.first().at(1).toDateTime());
            EXPECT_EQ(ended.at(3).toBool(), c.signalled);
            EXPECT_EQ(ended.at(4).toInt(), c.code);
            EXPECT_EQ(processState(pid), std::nullopt) << "left as a zombie";
            EXPECT_FALSE(banner->isVisible());
            EXPECT_EQ(window_->cursor().shape(), Qt::ArrowCursor);
            if (c.told.isEmpty()) {
                EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join('\n').toStdString();
            } else {
                ASSERT_EQ(messages_.texts.size(), 1);
                for (const QString& part : c.told)
                    EXPECT_TRUE(messages_.texts.first().contains(part)) << messages_.texts.first().toStdString();
                const QString log = messages_.texts.first().section(QStringLiteral("The whole output is in "), 1);
                EXPECT_TRUE(log.startsWith(QString::fromStdString((root_ / "state/vadodozav/run-").string())))
                    << log.toStdString();
                EXPECT_TRUE(fs::exists(log.toStdString()));
            }
            closeWindow();
        } else {
            // Play works again once the start is over; the emulator outlives the window.
            QTest::qWait(static_cast<int>(GameLaunch::kStarting.count()));
            EXPECT_EQ(starts(), 1);
            closeWindow();
            QTest::qWait(300);
            EXPECT_EQ(processState(pid), std::optional<char>('S'));
            EXPECT_EQ(::getsid(pid), pid);
            EXPECT_TRUE(endedSpy.isEmpty());
            // Here the test process stands for whoever reaps after the catalog.
            ::kill(pid, SIGKILL);
            int status = 0;
            EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        }
    }
}

TEST_F(GameLaunchTest, PlayWorksAsBeforeOnceTheStartIsOver)
{
    writeEmulator("exec sleep 30\n");
    const Services services{messages_, fileDialog_, realStarter_, programDir_};
    openWindow(services);
    clickRow(0);
    QSignalSpy running(&window_->controller().launch(), &GameLaunch::runningChanged);
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !window_->controller().launch().underWay(); }));
    const pid_t first = startedPid();
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return starts() == 2; }));
    const pid_t second = startedPid();
    EXPECT_NE(first, second);
    ASSERT_EQ(running.size(), 1);
    EXPECT_TRUE(running.first().at(0).toBool());
    // The gamepad waits until the last of them ends.
    ::kill(first, SIGTERM);
    QTest::qWait(300);
    EXPECT_EQ(running.size(), 1);
    ::kill(second, SIGTERM);
    ASSERT_TRUE(eventually([&] { return running.size() == 2; }));
    EXPECT_FALSE(running.last().at(0).toBool());
    EXPECT_EQ(processState(first), std::nullopt);
    EXPECT_EQ(processState(second), std::nullopt);
    EXPECT_EQ(selectedGame(), QStringLiteral("Alpha.gcs"));
    // Ended by a signal within seconds of the start: told, once its log's end is read.
    eventually([&] { return messages_.texts.size() >= 2; });
    ASSERT_EQ(messages_.texts.size(), 2);
    EXPECT_TRUE(messages_.texts.last().startsWith(
        QStringLiteral("The game Alpha.gcs was killed by signal 15 (Terminated) soon after it started.")));
}

// The size of the one run's log.
std::uintmax_t logSize(const fs::path& logs)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(logs, ec))
        if (entry.path().extension() == ".log")
            return fs::file_size(entry.path(), ec);
    return 0;
}

// An emulator that writes without end does not fill the disk: its log is cut
// while it still runs.
TEST_F(GameLaunchTest, AGrowingLogIsCutWhileTheEmulatorRuns)
{
    writeEmulator(
        "head -c 4718592 /dev/zero | tr '\\0' x\n"
        "while [ ! -e go ]; do sleep 0.05; done\n");
    const Services services{messages_, fileDialog_, realStarter_, programDir_};
    openWindow(services);
    clickRow(0);
    QSignalSpy endedSpy(&window_->controller().launch(), &GameLaunch::gameEnded);
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    const fs::path logs = root_ / "state/vadodozav";
    ASSERT_TRUE(eventually([&] { return logSize(logs) >= 4718592; }, 10000));
    EXPECT_TRUE(eventually([&] { return logSize(logs) < 4718592; }, 15000));
    std::ofstream(gameDir_ / "go") << "";
    EXPECT_TRUE(eventually([&] { return endedSpy.size() == 1; }, 15000));
}

// A big output of a run that fails at once: its log is cut to its tail,
// beginning with the program and arguments as started; the message shows the
// last lines, each short.
TEST_F(GameLaunchTest, AFailedRunsBigOutputIsCutAndItsLastLinesShownShort)
{
    writeEmulator(
        "seq 1000000 3000000 | head -c 3145728\n"
        "head -c 61440 /dev/zero | tr '\\0' z\n"
        "exit 3\n");
    const Services services{messages_, fileDialog_, realStarter_, programDir_};
    openWindow(services);
    clickRow(0);
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return messages_.texts.size() == 1; }, 15000));
    EXPECT_LE(logSize(root_ / "state/vadodozav"), static_cast<std::uintmax_t>(RunLog::kMaxBytes) + 400);

    const QString text = messages_.texts.first();
    const QString log = text.section(QStringLiteral("The whole output is in "), 1);
    std::ifstream in(log.toStdString());
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first,
              "vadodozav: started " + (gameDir_ / "arvoline.exe").string()
                  + " Alpha.gcs -NOJOY -RX 320 -RY 240 -REGSPEED 15000 -r 22050");
    const QStringList shown = text.section(QStringLiteral("Its last lines:\n"), 1)
                                  .section(QStringLiteral("\n\nThe whole output is in "), 0, 0)
                                  .split(QLatin1Char('\n'));
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(GameLaunch::kShownLines));
    EXPECT_EQ(shown.last(), QString(200, QLatin1Char('z')) + QStringLiteral("..."));
    for (const QString& line : shown)
        EXPECT_LE(line.size(), 203);
}

// Starts for real, then takes longer than the bound to answer.
class SlowStarter final : public ProgramStarter {
public:
    std::optional<std::string> startWatched(const LaunchCommand& command, StartedProgram& started) override
    {
        std::optional<std::string> failure = real.startWatched(command, started);
        std::this_thread::sleep_for(Background::kBound + std::chrono::milliseconds(500));
        return failure;
    }
    DetachedProgramStarter real;
};

TEST_F(GameLaunchTest, AStartAnsweredTooLateIsStillReaped)
{
    writeEmulator("exit 0\n");
    SlowStarter slow;
    const Services services{messages_, fileDialog_, slow, programDir_};
    openWindow(services);
    clickRow(0);
    settle();
    const int watching = backgroundThreads();
    QTest::mouseClick(&button("cmdPlay"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !messages_.texts.isEmpty(); }));
    EXPECT_TRUE(messages_.texts.first().endsWith(QStringLiteral(" does not answer.")));
    ASSERT_TRUE(eventually([&] { return starts() == 1; }));
    const pid_t pid = startedPid();
    ASSERT_TRUE(eventually([&] { return backgroundThreads() <= watching; }));
    EXPECT_TRUE(eventually([&] { return processState(pid) == std::nullopt; })) << "left as a zombie";
}

}  // namespace
}  // namespace vdz::test
