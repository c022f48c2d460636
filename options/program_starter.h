#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "options/launch_command.h"

namespace vdz {

// A started emulator whose end can be seen: readable `pidfd` when it ends,
// its output in `logPath`. Both empty (-1, "") when the starter cannot tell.
struct StartedProgram {
    int pid = -1;
    int pidfd = -1;  // the caller's to close
    std::string logPath;
    // When the program was running: the run's length is counted from here, not
    // from when a busy window thread heard of it.
    std::chrono::steady_clock::time_point startedAt{};
};

// Starts the emulator. Empty on success, else the reason the start failed.
class ProgramStarter {
public:
    virtual ~ProgramStarter();
    // Fills in `started` where the end can be watched.
    virtual std::optional<std::string> startWatched(const LaunchCommand& command, StartedProgram& started) = 0;
};

}  // namespace vdz
