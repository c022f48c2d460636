#pragma once

#include <optional>
#include <string>

#include "options/launch_command.h"

namespace vdz {

// Starts the emulator. Empty on success, else the reason the start failed.
class ProgramStarter {
public:
    virtual ~ProgramStarter();
    virtual std::optional<std::string> start(const LaunchCommand& command) = 0;
};

}  // namespace vdz
