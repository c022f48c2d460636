#include "platform/os/process_launcher.h"

#include "options/emulator_place.h"
#include "options/launch_command.h"

#include "stand_in.h"
#include "start_and_reap.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>
#include <variant>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(ProcessLauncher, StartsTheProgramWithTheExactArguments)
{
    test::TempDir dir;
    const fs::path emulator = test::StandIn::install(dir.path());
    // Blanks, quotes, shell syntax, bytes that are not UTF-8, a line break and an empty list must
    // all arrive unchanged.
    const Args cases[] = {
        {"GAME.GCS", "-NOJOY", "-RX", "320"},
        {"name with  blanks \"quotes\" ; $(touch x) `y` * ?.gcs", "-JOY"},
        {"\xff\xfe-not-utf8.gcs", "-int", "60"},
        {"line\nbreak.gcs"},
        {},
    };
    for (const Args& args : cases) {
        LaunchCommand command;
        command.program = emulator.string();
        command.arguments = args;
        EXPECT_EQ(test::startAndReap(command), std::nullopt);
        EXPECT_EQ(test::StandIn::waitForArguments(dir.path()), args);
        // The command names no working directory, so the child runs in the test's own.
        EXPECT_EQ(test::StandIn::recordedWorkingDirectory(dir.path()), fs::current_path().string());
    }
    // Had a shell expanded the second case, its touch command would have left this file here.
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));

    // A Game Path typed relative: the program is found from here, though it starts in its own folder.
    fs::create_directory(dir / "Emu");
    const fs::path inFolder = test::StandIn::install(dir / "Emu");
    const fs::path here = fs::current_path();
    fs::current_path(dir.path());
    const LaunchCommand relative = LaunchCommand::build(EmulatorPlace::inFolder("Emu/"), "GAME.GCS", "");
    EXPECT_EQ(relative.program, "Emu/arvoline.exe");
    // The result is kept and checked only after the working directory is restored. A failing
    // ASSERT returns at once and would leave later tests in a temporary folder.
    const std::optional<std::string> failure = test::startAndReap(relative);
    fs::current_path(here);
    ASSERT_EQ(failure, std::nullopt);
    EXPECT_EQ(test::StandIn::waitForArguments(inFolder.parent_path()), Args{"GAME.GCS"});
    EXPECT_EQ(fs::path(test::StandIn::recordedWorkingDirectory(inFolder.parent_path())), inFolder.parent_path());
}

TEST(ProcessLauncher, LeavesNoZombieOnceReapedAndNoOpenFile)
{
    test::TempDir dir;
    const fs::path emulator = test::StandIn::install(dir.path());
    // A descriptor of ours, deliberately without close-on-exec.
    const int ours = ::open(dir.write("ours.txt").c_str(), O_RDONLY);
    // Numbers 0 to 2 are the standard streams, so only a higher one can show whether an extra
    // descriptor leaks into the child.
    ASSERT_GE(ours, 3);
    LaunchCommand command;
    command.program = emulator.string();
    const std::variant<WatchedChild, std::string> started =
        ProcessLauncher::startWatched(command.program, command.arguments, command.workingDirectory, -1);
    ASSERT_TRUE(std::holds_alternative<WatchedChild>(started));
    ASSERT_TRUE(test::StandIn::waitForArguments(dir.path()));
    EXPECT_EQ(test::StandIn::recordedDescriptors(dir.path()), "");
    ::close(ours);
    // A session of its own: closing our terminal or Ctrl+C there does not end it.
    const long session = test::StandIn::recordedSession(dir.path());
    EXPECT_GT(session, 0);
    EXPECT_NE(session, ::getsid(0));
    // Once its end is reaped there is nothing left to wait for.
    const WatchedChild& child = std::get<WatchedChild>(started);
    EXPECT_TRUE(ProcessLauncher::wait(child));
    ::close(child.pidfd);
    // With no children left, waitpid fails with ECHILD. A child still running would give 0 and a
    // zombie its pid, so this also relies on earlier tests having reaped theirs.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessLauncher, DoesNotWaitForTheProgram)
{
    test::TempDir dir;
    // Runs until the test lets it go; the start must return while it still runs.
    const fs::path script = dir.write("arvoline.exe",
                                      "#!/bin/sh\n"
                                      "d=$(dirname \"$0\")\n"
                                      "touch \"$d/started\"\n"
                                      "while [ ! -e \"$d/release\" ]; do sleep 0.01; done\n"
                                      "touch \"$d/finished\"\n");
    fs::permissions(script, fs::perms::owner_all);
    LaunchCommand command;
    command.program = script.string();
    const std::variant<WatchedChild, std::string> started =
        ProcessLauncher::startWatched(command.program, command.arguments, command.workingDirectory, -1);
    ASSERT_TRUE(std::holds_alternative<WatchedChild>(started));
    // The script cannot finish before the release file exists, and that is created below. A start
    // that waited for the program would never get this far.
    EXPECT_FALSE(fs::exists(dir / "finished"));
    std::ofstream(dir / "release").put('x');
    // Allows up to 1000 waits of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !fs::exists(dir / "finished"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(dir / "started"));
    EXPECT_TRUE(fs::exists(dir / "finished"));
    const WatchedChild& child = std::get<WatchedChild>(started);
    // Reaps the script's process, so that later checks for leftover children hold.
    ProcessLauncher::wait(child);
    ::close(child.pidfd);
}

TEST(ProcessLauncher, ReportsWhyAStartFailed)
{
    test::TempDir dir;
    const fs::path notExecutable = dir.write("arvoline.exe", "data");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    // Has the execute permission but no format the kernel knows. The expected error also shows
    // that the file is not handed to a shell, as execvp would do.
    const fs::path noFormat = dir.write("garbage.exe", std::string("\x01\x02\x03\x04", 4));
    fs::permissions(noFormat, fs::perms::owner_all);
    const struct {
        std::string program;
        std::string reason;
    } cases[] = {
        {(dir / "missing.exe").string(), "No such file or directory"},
        {"", "No such file or directory"},
        {dir.path().string(), "Permission denied"},
        {noFormat.string(), "Exec format error"},
    };
    for (const auto& c : cases) {
        LaunchCommand command;
        command.program = c.program;
        EXPECT_EQ(test::startAndReap(command), c.reason) << c.program;
    }
    // A bare name PATH did not have is never taken from the working directory.
    const fs::path here = fs::current_path();
    // If this script were run it would create the file "ran" beside itself, which is checked
    // below.
    const fs::path local = dir.write("arvoline", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    fs::permissions(local, fs::perms::owner_all);
    fs::current_path(dir.path());
    LaunchCommand bare;
    bare.program = "arvoline";
    EXPECT_EQ(test::startAndReap(bare), "No such file or directory");
    fs::current_path(here);
    EXPECT_FALSE(fs::exists(dir / "ran"));

    // The file exists but lacks the execute permission; the case is skipped when the tests run as
    // root.
    if (::geteuid() != 0) {
        LaunchCommand command;
        command.program = notExecutable.string();
        EXPECT_EQ(test::startAndReap(command), "Permission denied");
    }
}

TEST(WatchedStart, ACommandOfOursRunsAsAChildInItsOwnSessionAndItsEndIsReaped)
{
    test::TempDir dir;
    // The code in ChildEnd is the signal number when signalled is true, otherwise the exit status.
    // In the last case, read meets the end of the empty input at once, so the line is empty and
    // the script prints "[]".
    const struct {
        const char* what;
        std::string script;
        ChildEnd end;
        std::string words;
        std::string output;
    } cases[] = {
        {"status 3", "echo out; echo err >&2; exit 3", {false, 3}, "ended with status 3", "out\nerr\n"},
        {"a signal", "kill -SEGV $$", {true, SIGSEGV}, "was killed by signal 11 (Segmentation fault)", ""},
        {"clean", "read line; echo \"[$line]\"", {false, 0}, "ended with status 0", "[]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = dir / "out.log";
        // Truncating empties the log for each case, so no earlier output is compared again.
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(output, 0);
        // Before its own commands, each script saves field 6 of its stat entry, the session id, in
        // "sid". That relative name lands in the temporary folder because the child starts there.
        // It comes first since one script kills itself.
        auto started = ProcessLauncher::startWatched(
            "/bin/sh", {"-c", "cut -d' ' -f6 /proc/$$/stat > sid; " + c.script}, dir.path().string(), output);
        ::close(output);
        ASSERT_TRUE(std::holds_alternative<WatchedChild>(started));
        const WatchedChild child = std::get<WatchedChild>(started);
        // A pidfd becomes readable when its process ends, so after this poll the reap meets a
        // child that has already ended.
        pollfd ready{child.pidfd, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        const std::optional<ChildEnd> end = ProcessLauncher::reap(child);
        ::close(child.pidfd);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->signalled, c.end.signalled);
        EXPECT_EQ(end->code, c.end.code);
        EXPECT_EQ(ProcessLauncher::describe(*end), c.words);
        // A zombie keeps its entry in /proc until it is reaped.
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(child.pid))) << "left as a zombie";
        std::ifstream sid(dir / "sid");
        long session = 0;
        sid >> session;
        // A session's id is the pid of the process that created it, so equality means the child
        // leads its own. A missing file leaves 0 and fails.
        EXPECT_EQ(session, child.pid);
        // Standard output and error in the log; standard input empty.
        std::ifstream in(log);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.output);
    }
    EXPECT_EQ(std::get<std::string>(ProcessLauncher::startWatched("/no/such/program", {}, {}, -1)),
              "No such file or directory");
    // The child that could not start is reaped too: no zombie is left to us.
    pid_t left;
    // Zero means a child exists but has not ended yet, so the loop asks again. A pid means an
    // unreaped child was found, and -1 with ECHILD means none is left.
    while ((left = ::waitpid(-1, nullptr, WNOHANG)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(left, -1) << "a zombie was left: " << left;
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace vdz
