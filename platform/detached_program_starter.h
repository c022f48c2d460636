#pragma once

#include "platform/program_starter.h"

namespace vdz {

// The production starter: a detached process, no shell (ProcessLauncher).
class DetachedProgramStarter final : public ProgramStarter {
public:
    std::optional<std::string> start(const LaunchCommand& command) override;
};

}  // namespace vdz
