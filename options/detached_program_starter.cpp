#include "options/detached_program_starter.h"

#include "platform/os/descriptor.h"
#include "platform/os/process_launcher.h"
#include "platform/os/run_log.h"

#include <algorithm>
#include <cstring>

namespace vdz {

namespace {

// A word as a shell would need it to be read back as one: as it is where
// nothing in it is special, else in single quotes.
std::string quoted(const std::string& word)
{
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::strchr("/._-+=:,@%", c) != nullptr || static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain)
        return word;
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The program and its arguments exactly as they are started.
std::string startedLine(const LaunchCommand& command)
{
    std::string line = "started ";
    line.append(quoted(command.program));
    for (const std::string& argument : command.arguments)
        line.append(" ").append(quoted(argument));
    return line;
}

}  // namespace

std::optional<std::string> DetachedProgramStarter::startWatched(const LaunchCommand& command, StartedProgram& started)
{
    started = StartedProgram{};
    std::variant<RunLog::Opened, std::string> log = RunLog::open(startedLine(command));
    // Without a log the game still starts; its output goes where ours goes.
    const RunLog::Opened* opened = std::get_if<RunLog::Opened>(&log);
    std::variant<WatchedChild, std::string> child = ProcessLauncher::startWatched(
        command.program, command.arguments, command.workingDirectory, opened ? opened->fd : -1);
    if (opened)
        Descriptor::close(opened->fd);
    if (const std::string* failure = std::get_if<std::string>(&child)) {
        if (opened)
            RunLog::append(opened->path, "did not start: " + *failure);
        return *failure;
    }
    const WatchedChild& watched = std::get<WatchedChild>(child);
    started.startedAt = std::chrono::steady_clock::now();
    started.pid = watched.pid;
    started.pidfd = watched.pidfd;
    if (opened)
        started.logPath = opened->path;
    return std::nullopt;
}

}  // namespace vdz
