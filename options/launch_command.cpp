#include "options/launch_command.h"

#include "options/emulator.h"
#include "platform/os/command_search.h"
#include "platform/os/path_resolver.h"

#include <filesystem>
#include <optional>

namespace vdz {

namespace fs = std::filesystem;

namespace {

std::string findProgram(std::string_view gameDirectory, const std::optional<fs::path>& dir)
{
    if (gameDirectory.empty()) {
        for (std::string_view name : {Emulator::kBaseName, Emulator::kFileName}) {
            if (auto found = CommandSearch::onPath(name))
                return *found;
        }
        return std::string(Emulator::kBaseName);
    }
    if (dir) {
        if (const auto entry = PathResolver::findEntry(*dir, Emulator::kFileName))
            return (*dir / *entry).string();
    }
    return std::string(gameDirectory) + std::string(Emulator::kFileName);
}

}  // namespace

LaunchCommand LaunchCommand::build(std::string_view gameDirectory, std::string_view gameName, std::string_view switches)
{
    LaunchCommand command;
    command.text = std::string(gameDirectory) + std::string(Emulator::kBaseName) + " " + std::string(gameName)
        + std::string(switches);
    std::optional<fs::path> dir;
    if (!gameDirectory.empty()) {
        dir = PathResolver::resolve(fs::path(std::string(gameDirectory)));
        // The emulator looks for the bare game name in its working directory.
        command.workingDirectory = dir ? dir->string() : std::string(gameDirectory);
    }
    command.program = findProgram(gameDirectory, dir);
    if (!gameName.empty())
        command.arguments.emplace_back(gameName);
    while (!switches.empty()) {
        const std::size_t blank = switches.find(' ');
        if (blank != 0)
            command.arguments.emplace_back(switches.substr(0, blank));
        if (blank == std::string_view::npos)
            break;
        switches.remove_prefix(blank + 1);
    }
    return command;
}

}  // namespace vdz
