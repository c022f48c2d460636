#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options/program_starter.h"

namespace vdz::test {

// Records every launch command; answers with `failure` (empty: success).
class RecordingProgramStarter final : public ProgramStarter {
public:
    std::optional<std::string> start(const LaunchCommand& command) override
    {
        commands.push_back(command);
        return failure;
    }

    std::vector<LaunchCommand> commands;
    std::optional<std::string> failure;
};

}  // namespace vdz::test
