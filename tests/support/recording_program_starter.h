#pragma once

#include <optional>
#include <string>
#include <vector>

#include "options/program_starter.h"

namespace vdz::test {

// Records every launch command; answers with `failure` (empty: success), a
// start whose end is not seen.
class RecordingProgramStarter final : public ProgramStarter {
public:
    std::optional<std::string> startWatched(const LaunchCommand& command, StartedProgram& started) override
    {
        started = StartedProgram{};
        commands.push_back(command);
        return failure;
    }

    std::vector<LaunchCommand> commands;
    std::optional<std::string> failure;
};

}  // namespace vdz::test
