#include "platform/os/blocking_work.h"

#include "gate.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace vdz {
namespace {

using namespace std::chrono_literals;

// Polls `done` for a while: the work's thread ends on its own time.
template <class Done>
bool eventually(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(BlockingWork, HandsBackOnItsOwnThreadWhatTheWorkFound)
{
    auto found = std::make_shared<int>(0);
    std::atomic<bool> handedBack = false;
    std::thread::id workThread;
    std::thread::id handBackThread;
    const auto work = BlockingWork::start(
        [found, &workThread](BlockingWork&) {
            workThread = std::this_thread::get_id();
            *found = 42;
        },
        [&] {
            handBackThread = std::this_thread::get_id();
            EXPECT_EQ(*found, 42);
            handedBack = true;
        });
    ASSERT_TRUE(eventually([&] { return handedBack.load(); }));
    EXPECT_TRUE(work->finished());
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(handBackThread, workThread);
    EXPECT_FALSE(work->givenUp());
}

TEST(BlockingWork, WorkGivenUpOnSeesItAndHandsNothingBack)
{
    test::Gate gate;
    std::atomic<bool> handedBack = false;
    std::atomic<bool> sawGivenUp = false;
    const auto work = BlockingWork::start(
        [&](BlockingWork& self) {
            gate.pass();
            sawGivenUp = self.givenUp().load();
            self.handBack();
        },
        [&] { handedBack = true; });
    work->giveUp();
    gate.open();
    ASSERT_TRUE(eventually([&] { return work->finished(); }));
    EXPECT_TRUE(sawGivenUp);
    EXPECT_FALSE(handedBack);
}

TEST(BlockingWork, APauseEndsAtOnceWhenGivenUp)
{
    std::atomic<int> pauses = 0;
    const auto work = BlockingWork::start(
        [&](BlockingWork& self) {
            while (self.pause(1h))
                ++pauses;
        },
        {});
    work->giveUp();
    // Long before the hour: waitUntil's own bound would fail the test first.
    EXPECT_TRUE(work->waitUntil(10s));
    EXPECT_EQ(pauses, 0);
}

TEST(BlockingWork, WaitUntilReturnsAtTheBoundOrWhenTheWorkSaysEnough)
{
    test::Gate firstRead;
    test::Gate rest;
    auto large = std::make_shared<std::atomic<bool>>(false);
    const auto work = BlockingWork::start(
        [&, large](BlockingWork& self) {
            firstRead.pass();
            *large = true;
            self.wake();
            rest.pass();
        },
        {});
    const auto isLarge = [large] { return large->load(); };
    // Still held: the bound passes.
    EXPECT_FALSE(work->waitUntil(20ms, isLarge));
    firstRead.open();
    // Told it is enough while the work still runs: back long before the bound.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(work->waitUntil(60s, isLarge));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
    EXPECT_TRUE(*large);
    rest.open();
    EXPECT_TRUE(work->waitUntil(10s));
}

// A FIFO with no writer: opening it blocks in the kernel, as a stalled mount does.
void blockForGood(const std::filesystem::path& fifo)
{
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    if (fd >= 0)
        ::close(fd);
}

TEST(BlockingWorkDeathTest, AWorkThatNeverReturnsDoesNotHoldTheProgramsEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(20);  // a hang ends the child by a signal: the test fails, not hangs
            std::shared_ptr<BlockingWork> work;
            {
                const test::TempDir dir;
                const std::filesystem::path fifo = dir / "never";
                if (::mkfifo(fifo.c_str(), 0600) != 0)
                    std::_Exit(2);
                work = BlockingWork::start([fifo](BlockingWork&) { blockForGood(fifo); }, {});
                std::this_thread::sleep_for(100ms);
                if (work->finished())
                    std::_Exit(3);
            }  // the FIFO goes; the open waiting on it stays
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vdz
