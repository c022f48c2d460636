/*
 * Starts blocking work on another thread and checks when its answer runs on the thread of the
 * context object, and when it must not run at all. A gate, or polling finished() without running
 * events, fixes the order in which the two threads act. The tests then run events a little longer,
 * so that a surplus or late answer would show up in a counter or flag. The last test checks in a
 * child process that work which never returns does not keep the program from ending.
 */
#include "platform/qt/window_work.h"

#include "gate.h"
#include "temp_dir.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

namespace vdz {
namespace {

using namespace std::chrono_literals;

// Events run for a while, so that an answer that should not come has the time to.
void runEventsFor(std::chrono::milliseconds span)
{
    // qWait() delivers posted events while it waits; a plain sleep would leave a wrongly posted
    // answer in the queue, unnoticed.
    QTest::qWait(static_cast<int>(span.count()));
}

TEST(WindowWork, TheAnswerRunsOnTheContextsThreadAfterTheWork)
{
    QObject context;
    // Shared with the worker by value, so the slot it writes to lives on even if the test returns
    // early.
    auto found = std::make_shared<QThread*>(nullptr);
    QThread* answeredOn = nullptr;
    int answers = 0;
    WindowWork::start(
        &context, [found](BlockingWork&) { *found = QThread::currentThread(); },
        [&] {
            answeredOn = QThread::currentThread();
            ++answers;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 10000));
    runEventsFor(50ms);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answeredOn, context.thread());
    // The answer comes after the work, so the worker has already written this value.
    EXPECT_NE(*found, context.thread());
    EXPECT_TRUE(context.children().isEmpty());  // its receiver went with the answer
}

// The ways an answer is dropped: its context goes, or its starter drops it;
// while the work still runs, or once its answer is on its way.
enum class Leaving { ContextGone, Dropped };
enum class When { Working, AnswerPosted };

class WindowWorkDropped : public ::testing::TestWithParam<std::tuple<Leaving, When>> {};

// With When::Working the gate holds the work until the context or the handle is gone, so the work
// sees givenUp() as true. With When::AnswerPosted the work is over before that and has seen false.
// In all four combinations the answer must stay unrun.
TEST_P(WindowWorkDropped, TheAnswerNeverRuns)
{
    const auto [leaving, when] = GetParam();
    test::Gate gate;
    auto context = std::make_unique<QObject>();
    std::atomic<bool> sawGivenUp = false;
    bool answered = false;
    WindowWork work = WindowWork::start(
        context.get(),
        [&](BlockingWork& self) {
            gate.pass();
            sawGivenUp = self.givenUp().load();
        },
        [&] { answered = true; });
    // drop() empties the handle it is called on, so a second handle is needed to ask later whether
    // the work has finished.
    const WindowWork held = work;
    if (when == When::AnswerPosted) {
        // Finished, its answer posted, and no event has run since.
        gate.open();
        // Sleeps instead of calling qWait(), which would run events and deliver the answer before
        // it can be dropped.
        while (!held->finished())
            std::this_thread::sleep_for(1ms);
    }
    if (leaving == Leaving::ContextGone) {
        context.reset();
    } else {
        work.drop();
        EXPECT_FALSE(work);
    }
    // Releases the work in the Working cases; in the others the gate is already open and opening
    // it again changes nothing.
    gate.open();
    // The work uses the gate and the flag by reference, so it has to be over before they leave
    // scope.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->finished(); }, 10000));
    runEventsFor(50ms);
    EXPECT_EQ(sawGivenUp, when == When::Working);
    EXPECT_FALSE(answered);
    // The context still exists only in the Dropped cases. Its child may need further events to go
    // away, hence a wait and not a single look.
    if (context) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return context->children().isEmpty(); }, 1000));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowWorkDropped,
                         ::testing::Combine(::testing::Values(Leaving::ContextGone, Leaving::Dropped),
                                            ::testing::Values(When::Working, When::AnswerPosted)),
                         [](const auto& info) {
                             // Gives names such as "ContextGoneWorking"; GoogleTest requires them
                             // to be unique and takes letters and digits.
                             return std::string(std::get<0>(info.param) == Leaving::ContextGone ? "ContextGone"
                                                                                                : "Dropped")
                                 + (std::get<1>(info.param) == When::Working ? "Working" : "AnswerPosted");
                         });

// The closed gate keeps the work going past the 30 ms bound, so the no-answer callback runs first.
// Only then is the work let go, and its answer comes too late.
TEST(WindowWork, TheBoundPassingRunsNoAnswerAndDropsTheLateAnswer)
{
    test::Gate gate;
    QObject context;
    std::atomic<bool> sawGivenUp = false;
    bool answered = false;
    int noAnswers = 0;
    const WindowWork work = WindowWork::start(
        &context,
        [&](BlockingWork& self) {
            gate.pass();
            sawGivenUp = self.givenUp().load();
        },
        [&] { answered = true; }, 30ms, [&] { ++noAnswers; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return noAnswers > 0; }, 10000));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work->finished(); }, 10000));
    runEventsFor(50ms);
    EXPECT_TRUE(sawGivenUp);
    EXPECT_FALSE(answered);
    EXPECT_EQ(noAnswers, 1);
}

TEST(WindowWork, AnAnswerWithinTheBoundLeavesNoAnswerUnrun)
{
    QObject context;
    bool answered = false;
    bool noAnswer = false;
    WindowWork::start(
        &context, [](BlockingWork&) {}, [&] { answered = true; }, 100ms, [&] { noAnswer = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    // Waits 200 ms, well past the bound of 100 ms, so a bound still armed after the answer would
    // have fired by now.
    runEventsFor(200ms);
    EXPECT_FALSE(noAnswer);
}

// The worker's loop ends only when pause() returns false, so finished() turning true after drop()
// shows that dropping also stops the work.
TEST(WindowWork, WorkThatHandsBackAgainIsAnsweredEachTimeUntilDropped)
{
    QObject context;
    int answers = 0;
    WindowWork watch = WindowWork::start(
        &context,
        [](BlockingWork& self) {
            while (self.pause(5ms))
                self.handBack();
        },
        [&] { ++answers; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers >= 3; }, 10000));
    const WindowWork held = watch;
    watch.drop();
    // Answers run on this thread and no event runs between drop() and this line, so the count is
    // exact.
    const int atDrop = answers;
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->finished(); }, 10000));
    runEventsFor(50ms);
    EXPECT_EQ(answers, atDrop);
}

TEST(WindowWorkDeathTest, AWorkStuckInTheFileSystemDoesNotHoldTheProgramsEnd)
{
    // The "threadsafe" style starts the test program anew for the child instead of going on from a
    // bare fork, which would be unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only exit code 0 passes: 2 means the FIFO could not be made, 3 that the answer ran although
    // the work was stuck. The event loop quits after 100 ms, and exit() is then called with the
    // worker still blocked in open().
    EXPECT_EXIT(
        {
            ::alarm(20);  // a hang ends the child by a signal: the test fails, not hangs
            const test::TempDir dir;
            const std::filesystem::path fifo = dir / "never";
            if (::mkfifo(fifo.c_str(), 0600) != 0)
                std::_Exit(2);
            auto context = std::make_unique<QObject>();
            // Opening a FIFO with no writer blocks in the kernel, as a stalled mount does.
            WindowWork::start(
                context.get(),
                [fifo](BlockingWork&) {
                    const int fd = ::open(fifo.c_str(), O_RDONLY);
                    if (fd >= 0)
                        ::close(fd);
                },
                [] { std::_Exit(3); });
            QTimer::singleShot(100, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
            context.reset();
            std::filesystem::remove_all(dir.path());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vdz
