#pragma once

#include <optional>
#include <string>
#include <variant>

#include "options/launch_command.h"
#include "platform/os/descriptor.h"
#include "platform/os/process_launcher.h"

namespace vdz::test {

// Starts the command as Play does (a child of ours in a session of its own)
// and reaps it at its end, for programs that end at once, as the stand-ins
// do. Empty on success, else why the start failed.
inline std::optional<std::string> startAndReap(const LaunchCommand& command)
{
    const std::variant<WatchedChild, std::string> started =
        ProcessLauncher::startWatched(command.program, command.arguments, command.workingDirectory, -1);
    if (const std::string* failure = std::get_if<std::string>(&started))
        return *failure;
    const WatchedChild& child = std::get<WatchedChild>(started);
    ProcessLauncher::wait(child);
    Descriptor::close(child.pidfd);
    return std::nullopt;
}

}  // namespace vdz::test
