/*
 * Starts small programs through ProcessLauncher and judges each start by the traces they leave in
 * a temporary directory. startDetached gives no value when the program was started and the
 * system's reason as text when it was not. A started program runs on by itself, so a test first
 * waits for its trace, with waitForArguments or by polling for a file, and only then reads what
 * else was recorded.
 */
#include "platform/os/process_launcher.h"

#include "options/launch_command.h"

#include "stand_in.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(ProcessLauncher, StartsTheProgramWithTheExactArguments)
{
    test::TempDir dir;
    const fs::path emulator = test::StandIn::install(dir.path());
    // Blanks, quotes, shell characters, bytes that are not UTF-8, a line break and no arguments at
    // all: a shell or a text conversion on the way would change at least one of these.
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
        EXPECT_EQ(ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory),
                  std::nullopt);
        EXPECT_EQ(test::StandIn::waitForArguments(dir.path()), args);
        // The command's working directory is left at its default, and the program then runs in
        // ours.
        EXPECT_EQ(test::StandIn::recordedWorkingDirectory(dir.path()), fs::current_path().string());
    }
    // A shell would have run the $(touch x) in the second case and left this file behind.
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST(ProcessLauncher, LeavesNoChildNoZombieAndNoOpenFile)
{
    test::TempDir dir;
    const fs::path emulator = test::StandIn::install(dir.path());
    // A descriptor of ours, deliberately without close-on-exec.
    const int ours = ::open(dir.write("ours.txt").c_str(), O_RDONLY);
    // 0 to 2 are the standard streams; only a descriptor above them shows whether the start passes
    // on files it should not.
    ASSERT_GE(ours, 3);
    LaunchCommand command;
    command.program = emulator.string();
    ASSERT_EQ(ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory),
              std::nullopt);
    ASSERT_TRUE(test::StandIn::waitForArguments(dir.path()));
    EXPECT_EQ(test::StandIn::recordedDescriptors(dir.path()), "");
    ::close(ours);
    // A session of its own: closing our terminal or Ctrl+C there does not end it.
    const long session = test::StandIn::recordedSession(dir.path());
    EXPECT_GT(session, 0);
    EXPECT_NE(session, ::getsid(0));
    // The emulator is no child of ours: there is nothing to wait for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    // ECHILD means there is no child at all, neither running nor ended. With a running child
    // waitpid would have returned 0, with a zombie its process id.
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
    ASSERT_EQ(ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory),
              std::nullopt);
    // The script cannot have finished yet, since it waits for the release file written next. A
    // start that waited for the program would hang above instead of failing here.
    EXPECT_FALSE(fs::exists(dir / "finished"));
    std::ofstream(dir / "release").put('x');
    // Looks up to 1000 times, 10 ms apart, so a script that never ends fails the test after about
    // ten seconds.
    for (int i = 0; i < 1000 && !fs::exists(dir / "finished"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(dir / "started"));
    EXPECT_TRUE(fs::exists(dir / "finished"));
}

TEST(ProcessLauncher, ReportsWhyAStartFailed)
{
    test::TempDir dir;
    const fs::path notExecutable = dir.write("arvoline.exe", "data");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    // Neither a binary the kernel knows nor a script with a #! line. The start must report this
    // and not hand the file to a shell, as execvp would.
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
        EXPECT_EQ(ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory),
                  c.reason)
            << c.program;
    }
    // A bare name PATH did not have is never taken from the working directory.
    const fs::path here = fs::current_path();
    const fs::path local = dir.write("arvoline", "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    fs::permissions(local, fs::perms::owner_all);
    // Puts the script where a lookup in the working directory would find it; if it ran, it would
    // leave the file "ran" beside itself.
    fs::current_path(dir.path());
    LaunchCommand bare;
    bare.program = "arvoline";
    EXPECT_EQ(ProcessLauncher::startDetached(bare.program, bare.arguments, bare.workingDirectory),
              "No such file or directory");
    // The working directory belongs to the whole process, so it is put back before other tests use
    // it and before the temporary directory goes. The check above is an EXPECT, which lets this
    // line run even when it fails.
    fs::current_path(here);
    EXPECT_FALSE(fs::exists(dir / "ran"));

    // Left out for root, whose permission checks differ from an ordinary user's.
    if (::geteuid() != 0) {
        LaunchCommand command;
        command.program = notExecutable.string();
        EXPECT_EQ(ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory),
                  "Permission denied");
    }
}

}  // namespace
}  // namespace vdz
