/*
 * Hands a LaunchCommand to ProcessLauncher, either detached or as a watched child with a run log.
 * In both methods an empty optional means the program started, and a string says why it did not.
 */
#include "options/detached_program_starter.h"

#include "platform/os/process_launcher.h"
#include "platform/os/run_log.h"

#include <unistd.h>

namespace vdz {

std::optional<std::string> DetachedProgramStarter::start(const LaunchCommand& command)
{
    return ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory);
}

std::optional<std::string> DetachedProgramStarter::startWatched(const LaunchCommand& command, StartedProgram& started)
{
    // Cleared first, so a failed start leaves no process of an earlier one in it.
    started = StartedProgram{};
    std::variant<RunLog::Opened, std::string> log = RunLog::open("started " + command.text);
    // Without a log the game still starts; its output goes where ours goes.
    const RunLog::Opened* opened = std::get_if<RunLog::Opened>(&log);
    std::variant<WatchedChild, std::string> child = ProcessLauncher::startWatched(
        command.program, command.arguments, command.workingDirectory, opened ? opened->fd : -1);
    if (opened)
        ::close(opened->fd);
    if (const std::string* failure = std::get_if<std::string>(&child)) {
        // The descriptor is closed by now, so the log is reached by its path.
        if (opened)
            RunLog::append(opened->path, "did not start: " + *failure);
        return *failure;
    }
    const WatchedChild& watched = std::get<WatchedChild>(child);
    started.startedAt = std::chrono::steady_clock::now();
    started.pid = watched.pid;
    // The caller gets the descriptor; nothing here closes it.
    started.pidfd = watched.pidfd;
    if (opened)
        started.logPath = opened->path;
    return std::nullopt;
}

}  // namespace vdz
