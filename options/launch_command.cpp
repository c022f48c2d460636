#include "options/launch_command.h"

#include "options/emulator.h"
#include "platform/path_resolver.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace vdz {

namespace fs = std::filesystem;

namespace {

// A bare command name is looked up on PATH, as a shell would.
std::optional<std::string> findOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
        if (PathResolver::isOrdinaryFile(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (colon == std::string_view::npos)
            return std::nullopt;
        dirs.remove_prefix(colon + 1);
    }
}

std::string findProgram(std::string_view gameDirectory)
{
    if (gameDirectory.empty()) {
        for (std::string_view name : {Emulator::kBaseName, Emulator::kFileName}) {
            if (auto found = findOnPath(name))
                return *found;
        }
        return std::string(Emulator::kBaseName);
    }
    if (const auto dir = PathResolver::resolve(fs::path(std::string(gameDirectory)))) {
        if (const auto entry = PathResolver::findEntry(*dir, Emulator::kFileName))
            return (*dir / *entry).string();
    }
    return std::string(gameDirectory) + std::string(Emulator::kFileName);
}

}  // namespace

LaunchCommand LaunchCommand::build(std::string_view gameDirectory, std::string_view gameName,
                                   std::string_view switches)
{
    LaunchCommand command;
    command.text = std::string(gameDirectory) + std::string(Emulator::kBaseName) + " " + std::string(gameName)
        + std::string(switches);
    command.program = findProgram(gameDirectory);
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
