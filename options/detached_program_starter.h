#pragma once

#include "options/program_starter.h"

namespace vdz {

// The production starter, no shell (ProcessLauncher): watched as a child of
// ours in a session of its own, with its output in a run log (RunLog).
class DetachedProgramStarter final : public ProgramStarter {
public:
    std::optional<std::string> startWatched(const LaunchCommand& command, StartedProgram& started) override;
};

}  // namespace vdz
