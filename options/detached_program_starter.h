#pragma once

#include "options/program_starter.h"

namespace vdz {

// The production starter, no shell (ProcessLauncher): detached, or watched
// as a child of ours with its output in a run log (RunLog).
class DetachedProgramStarter final : public ProgramStarter {
public:
    std::optional<std::string> start(const LaunchCommand& command) override;
    std::optional<std::string> startWatched(const LaunchCommand& command, StartedProgram& started) override;
};

}  // namespace vdz
