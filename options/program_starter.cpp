/*
 * Gives starters a default watched start: it resets started, then runs the plain start.
 */
#include "options/program_starter.h"

namespace vdz {

ProgramStarter::~ProgramStarter() = default;

std::optional<std::string> ProgramStarter::startWatched(const LaunchCommand& command, StartedProgram& started)
{
    started = StartedProgram{};
    return start(command);
}

}  // namespace vdz
