#pragma once

#include "options/program_starter.h"

namespace vdz {

// The production starter: a detached process, no shell (ProcessLauncher).
class DetachedProgramStarter final : public ProgramStarter {
public:
    std::optional<std::string> start(const LaunchCommand& command) override;
};

}  // namespace vdz
