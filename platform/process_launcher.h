#pragma once

#include <optional>
#include <string>

#include "options/launch_command.h"

namespace vdz {

// Starts a program detached: no shell, in the command's working directory, never
// waited for, no zombie and none of our file handles left in the child. A
// Windows program the kernel refuses is started through Wine (WineFallback).
class ProcessLauncher {
public:
    // Empty on success; otherwise the reason the start failed (e.g. "No such file or directory").
    static std::optional<std::string> startDetached(const LaunchCommand& command);
};

}  // namespace vdz
