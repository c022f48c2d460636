/*
 * Exercises Background, which runs work on another thread and brings its answer back to the thread
 * of a context object through that thread's events. The usual path is to hold the work at a
 * test::Gate, drop it or let a bound pass meanwhile, then open the gate and run events to see
 * which callback came. Copies of a Background name the same work, so a second handle can still ask
 * finished() after the first was dropped. The last two tests block threads in the kernel on a
 * FIFO, where giving up cannot reach them.
 */
#include "platform/qt/background.h"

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
#include <vector>

namespace vdz {
namespace {

using namespace std::chrono_literals;

// Events run for a while, so that an answer that should not come has the time to.
void runEventsFor(std::chrono::milliseconds span)
{
    // qWait processes events while it waits; a plain sleep would leave a posted answer undelivered
    // and let the checks after it pass for the wrong reason.
    QTest::qWait(static_cast<int>(span.count()));
}

TEST(Background, TheAnswerRunsOnTheContextsThreadAfterTheWork)
{
    QObject context;
    // The work writes this slot from another thread and holds its own share of it, so the slot
    // outlives the test's frame if an assertion returns early.
    auto found = std::make_shared<QThread*>(nullptr);
    QThread* answeredOn = nullptr;
    // Needs no atomic: the answer is expected on this same thread, run by the events that qWaitFor
    // processes.
    int answers = 0;
    const Background work = Background::run(
        &context, [found](Background::Job&) { *found = QThread::currentThread(); },
        [&] {
            answeredOn = QThread::currentThread();
            ++answers;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 10000));
    // Gives a second, unwanted answer the time to arrive before the count is checked.
    runEventsFor(50ms);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(work.finished());
    EXPECT_EQ(answeredOn, context.thread());
    EXPECT_NE(*found, context.thread());
    EXPECT_TRUE(context.children().isEmpty());  // its receiver went with the answer
}

// The ways an answer is dropped: its context goes, or its starter drops it;
// while the work still runs, or once its answer is on its way.
enum class Leaving { ContextGone, Dropped };
enum class When { Working, AnswerPosted };

// Two ways of leaving at two moments: Combine below makes four cases of them.
class BackgroundDropped : public ::testing::TestWithParam<std::tuple<Leaving, When>> {};

TEST_P(BackgroundDropped, TheAnswerNeverRuns)
{
    const auto [leaving, when] = GetParam();
    test::Gate gate;
    // Held by pointer so that the ContextGone cases can destroy it in the middle of the test.
    auto context = std::make_unique<QObject>();
    std::atomic<bool> sawGivenUp = false;
    bool answered = false;
    Background work = Background::run(
        context.get(),
        [&](Background::Job& self) {
            gate.pass();
            // Read after the gate. In the Working cases the leaving comes before the gate opens,
            // so this must be true; in the AnswerPosted cases the work has already finished before
            // the leaving, so it stays false.
            sawGivenUp = self.givenUp().load();
            self.answer();
        },
        [&] { answered = true; });
    // drop() empties the handle it is called on, so the work's end is watched through this copy.
    const Background held = work;
    if (when == When::AnswerPosted) {
        // Finished, its answer posted, and no event has run since.
        gate.open();
        // Sleeps instead of using qWaitFor, which would process events and deliver the posted
        // answer before the leaving under test happens.
        while (!held.finished())
            std::this_thread::sleep_for(1ms);
    }
    if (leaving == Leaving::ContextGone) {
        context.reset();
    } else {
        work.drop();
        EXPECT_FALSE(work);
    }
    // Frees the work in the Working cases; in the AnswerPosted cases the gate is open already.
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.finished(); }, 10000));
    runEventsFor(50ms);
    EXPECT_EQ(sawGivenUp, when == When::Working);
    EXPECT_FALSE(answered);
    if (context) {
        // A context that lives on must not keep the receiver of a dropped answer as a child, or
        // they would pile up over its life.
        EXPECT_TRUE(QTest::qWaitFor([&] { return context->children().isEmpty(); }, 1000));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BackgroundDropped,
                         ::testing::Combine(::testing::Values(Leaving::ContextGone, Leaving::Dropped),
                                            ::testing::Values(When::Working, When::AnswerPosted)),
                         [](const auto& info) {
                             // Makes names such as ContextGoneWorking; gtest takes only unique
                             // names of letters, digits and underscores.
                             return std::string(std::get<0>(info.param) == Leaving::ContextGone ? "ContextGone"
                                                                                                : "Dropped")
                                 + (std::get<1>(info.param) == When::Working ? "Working" : "AnswerPosted");
                         });

TEST(Background, TheBoundPassingRunsNoAnswerAndDropsTheLateAnswer)
{
    test::Gate gate;
    QObject context;
    std::atomic<bool> sawGivenUp = false;
    bool answered = false;
    int noAnswers = 0;
    const Background work = Background::run(
        &context,
        [&](Background::Job& self) {
            gate.pass();
            sawGivenUp = self.givenUp().load();
        },
        [&] { answered = true; }, {30ms, [&] { ++noAnswers; }});
    // The gate is still closed here, so it is the 30 ms bound that brings this callback and not
    // the end of the work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noAnswers > 0; }, 10000));
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.finished(); }, 10000));
    runEventsFor(50ms);
    // The passing of the bound, with no drop() called, is enough to set the flag the work reads.
    EXPECT_TRUE(sawGivenUp);
    EXPECT_FALSE(answered);
    EXPECT_EQ(noAnswers, 1);
}

TEST(Background, AnAnswerWithinTheBoundLeavesNoAnswerUnrun)
{
    QObject context;
    bool answered = false;
    bool noAnswer = false;
    // The returned handle is thrown away at once and the answer is still expected: letting a
    // handle go is not the same as drop().
    Background::run(
        &context, [](Background::Job&) {}, [&] { answered = true; }, {100ms, [&] { noAnswer = true; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    // Runs past the 100 ms bound, so a bound left armed after the answer would show.
    runEventsFor(200ms);
    EXPECT_FALSE(noAnswer);
}

TEST(Background, WorkThatAnswersAgainIsAnsweredEachTimeUntilDropped)
{
    QObject context;
    int answers = 0;
    Background watch = Background::run(
        &context,
        [](Background::Job& self) {
            // pause() is true while the work is still wanted and false once it is dropped, which
            // is what ends this loop.
            while (self.pause(5ms))
                self.answer();
        },
        [&] { ++answers; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers >= 3; }, 10000));
    const Background held = watch;
    watch.drop();
    // No events run between the drop and this reading, so the count is exact; an answer already
    // posted by then must not raise it.
    const int atDrop = answers;
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.finished(); }, 10000));
    runEventsFor(50ms);
    EXPECT_EQ(answers, atDrop);
}

TEST(Background, APauseEndsAtOnceWhenDropped)
{
    QObject context;
    std::atomic<int> pauses = 0;
    Background work = Background::run(&context,
                                      [&](Background::Job& self) {
                                          while (self.pause(1h))
                                              ++pauses;
                                      },
                                      {});
    const Background held = work;
    work.drop();
    // Long before the hour: waitUntil's own bound would fail the test first.
    EXPECT_TRUE(held.waitUntil(10s));
    // A pause cut short by the drop returns false, and so does one begun after it, so the body of
    // the loop is not reached whichever thread is first.
    EXPECT_EQ(pauses, 0);
}

TEST(Background, WaitUntilReturnsAtTheBoundOrWhenTheWorkSaysEnough)
{
    QObject context;
    test::Gate firstRead;
    test::Gate rest;
    auto large = std::make_shared<std::atomic<bool>>(false);
    Background work = Background::run(&context,
                                      [&, large](Background::Job& self) {
                                          firstRead.pass();
                                          *large = true;
                                          // The flag is set before the wake, so a waiter that
                                          // looks again on being woken finds it true.
                                          self.wake();
                                          rest.pass();
                                      },
                                      {});
    const auto isLarge = [large] { return large->load(); };
    // Still held: the bound passes.
    EXPECT_FALSE(work.waitUntil(20ms, isLarge));
    firstRead.open();
    // Told it is enough while the work still runs: back long before the bound.
    const auto before = std::chrono::steady_clock::now();
    // The result tells whether the work finished, not whether the predicate held: the flag is true
    // by now, yet the work stands at the second gate, so it is false.
    EXPECT_FALSE(work.waitUntil(60s, isLarge));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
    EXPECT_TRUE(*large);
    rest.open();
    EXPECT_TRUE(work.waitUntil(10s));
}

TEST(Background, AWaitGivesTheAnswerOrNothingOnceTheBoundPasses)
{
    EXPECT_EQ(Background::wait<int>([] { return 42; }), 42);
    test::Gate gate;
    const auto before = std::chrono::steady_clock::now();
    // The work is held at the gate, so only the 50 ms bound can end this wait.
    EXPECT_EQ(Background::wait<int>(
                  [&] {
                      gate.pass();
                      return 1;
                  },
                  50ms),
              std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    gate.open();
}

// Events run while a wait waits: one that would wait in turn, or hold the
// thread for the first frame, is answered at once with nothing, and the
// outer wait still gets its answer.
TEST(Background, AWaitBegunWithinAWaitGetsNoAnswerAtOnce)
{
    QObject context;
    test::Gate held;
    Background listing = Background::run(&context, [&](Background::Job&) { held.pass(); }, {});
    // The outer optional tells whether the timer ran at all, the inner one what the nested wait
    // gave; an empty answer is thus not taken for a timer that never fired.
    std::optional<std::optional<int>> inner;
    std::optional<bool> innerFinished;
    std::chrono::steady_clock::duration innerTook{};
    // Due at 10 ms, while the outer wait below is kept busy for 200 ms, so the callback runs
    // inside that wait.
    QTimer::singleShot(10, &context, [&] {
        const auto before = std::chrono::steady_clock::now();
        inner = Background::wait<int>([] { return 7; });
        // The listing is still held at its gate, so false alone proves little; the time taken, far
        // under 10 s, shows the wait was refused and not sat out.
        innerFinished = listing.waitUntil(10s);
        innerTook = std::chrono::steady_clock::now() - before;
    });
    const std::optional<int> outer = Background::wait<int>([] {
        std::this_thread::sleep_for(200ms);
        return 3;
    });
    EXPECT_EQ(outer, 3);
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, std::nullopt);
    EXPECT_EQ(innerFinished, false);
    EXPECT_LT(innerTook, 1s);
    // Outside any wait, the same calls wait as told.
    EXPECT_EQ(Background::wait<int>([] { return 7; }), 7);
    held.open();
    EXPECT_TRUE(listing.waitUntil(10s));
}

// A FIFO with no writer: opening it blocks in the kernel, as a stalled mount does.
void blockForGood(const std::filesystem::path& fifo)
{
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    if (fd >= 0)
        ::close(fd);
}

TEST(Background, WorkPastTheThreadCapIsToldAtOnceThatNoAnswerComes)
{
    const test::TempDir dir;
    const std::filesystem::path fifo = dir / "never";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    QObject context;
    int noAnswers = 0;
    std::vector<Background> started;
    // Five more than the cap, each blocked in open(), so no thread comes free and at least five
    // must be turned away.
    for (int i = 0; i < Background::kMaxThreads + 5; ++i)
        started.push_back(Background::run(&context, [fifo](Background::Job&) { blockForGood(fifo); }, {},
                                          {std::chrono::hours(1), [&] { ++noAnswers; }}));
    int given = 0;
    // A start that got no thread gives back a handle that converts to false.
    for (const Background& work : started)
        given += work ? 1 : 0;
    EXPECT_LE(given, Background::kMaxThreads);
    // Those past the cap are told at once, without their bound of an hour.
    EXPECT_TRUE(QTest::qWaitFor([&] { return noAnswers >= 5; }, 1000)) << noAnswers;
    // A writer lets every open waiting for one return.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // A non-blocking open for writing fails with ENXIO when nobody has the FIFO open for reading,
    // so a descriptor here also shows that some work had reached its open().
    ASSERT_GE(fd, 0);
    // The write end stays open through this loop, so work that reaches its open() late gets
    // through as well.
    for (const Background& work : started) {
        if (work) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return work.finished(); }, 10000));
        }
    }
    ::close(fd);
}

TEST(BackgroundDeathTest, AWorkStuckInTheFileSystemDoesNotHoldTheProgramsEnd)
{
    // The threadsafe style runs the test binary anew for the child, which then does not inherit a
    // process where earlier tests had started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each exit code names a stage: 2 no FIFO, 3 an answer that ran, 4 work that was not stuck.
    // The end goes through std::exit, as handlers and static destructors that might wait for the
    // thread run there and not in _Exit. It does not unwind the stack either, so the folder is
    // removed by hand.
    EXPECT_EXIT(
        {
            ::alarm(20);  // a hang ends the child by a signal: the test fails, not hangs
            const test::TempDir dir;
            const std::filesystem::path fifo = dir / "never";
            if (::mkfifo(fifo.c_str(), 0600) != 0)
                std::_Exit(2);
            auto context = std::make_unique<QObject>();
            const Background work = Background::run(
                context.get(), [fifo](Background::Job&) { blockForGood(fifo); }, [] { std::_Exit(3); });
            QTimer::singleShot(100, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
            if (work.finished())
                std::_Exit(4);
            context.reset();
            std::filesystem::remove_all(dir.path());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vdz
