#include "options/detached_program_starter.h"

#include "platform/process_launcher.h"

namespace vdz {

std::optional<std::string> DetachedProgramStarter::start(const LaunchCommand& command)
{
    return ProcessLauncher::startDetached(command.program, command.arguments, command.workingDirectory);
}

}  // namespace vdz
