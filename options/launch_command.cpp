/*
 * Turns an emulator place, a game name and a switch string into the command that Play starts. The
 * program is sought the cheap way first: an entry an earlier listing found is taken after one
 * look, otherwise the folder is resolved and searched, and with no folder PATH is searched. A
 * search that finds nothing still yields a name or a path, so build() reports no failure of its
 * own.
 */
#include "options/launch_command.h"

#include "options/emulator.h"
#include "options/emulator_place.h"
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
        // Nothing on PATH: the bare name goes out, so the program is never left empty.
        return std::string(Emulator::kBaseName);
    }
    if (dir) {
        if (const auto entry = PathResolver::findEntry(*dir, Emulator::kFileName))
            return (*dir / *entry).string();
    }
    // Reached when the folder did not resolve or has no such entry. The folder ends with '/', so
    // the file name follows it directly.
    return std::string(gameDirectory) + std::string(Emulator::kFileName);
}

// The emulator the listing found, while it is still there: one look at the
// entry instead of a lookup of every part of the path.
std::optional<fs::path> listedProgram(const EmulatorPlace& place)
{
    if (!place.found() || !place.program)
        return std::nullopt;
    fs::path program = place.spelt / *place.program;
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link still counts as there. A
    // look that fails counts as gone and throws nothing.
    if (!fs::exists(fs::symlink_status(program, ignored)))
        return std::nullopt;
    return program;
}

}  // namespace

LaunchCommand LaunchCommand::build(const EmulatorPlace& place, std::string_view gameName, std::string_view switches)
{
    const std::string_view gameDirectory = place.folder;
    LaunchCommand command;
    // No blank is put between name and switches: folder "/g/", game "abc" and switches " -x" give
    // "/g/arvoline abc -x".
    command.text = std::string(gameDirectory) + std::string(Emulator::kBaseName) + " " + std::string(gameName)
        + std::string(switches);
    if (gameDirectory.empty()) {
        command.program = findProgram(gameDirectory, std::nullopt);
    } else if (const std::optional<fs::path> found = listedProgram(place)) {
        // The emulator looks for the bare game name in its working directory.
        command.workingDirectory = place.spelt.string();
        command.program = found->string();
    } else {
        const std::optional<fs::path> dir = PathResolver::resolve(fs::path(std::string(gameDirectory)));
        command.workingDirectory = dir ? dir->string() : std::string(gameDirectory);
        command.program = findProgram(gameDirectory, dir);
    }
    command.arguments = argumentsOf(gameName, switches);
    return command;
}

std::vector<std::string> LaunchCommand::argumentsOf(std::string_view gameName, std::string_view switches)
{
    std::vector<std::string> arguments;
    if (!gameName.empty())
        arguments.emplace_back(gameName);
    while (!switches.empty()) {
        const std::size_t blank = switches.find(' ');
        // A blank at position 0 means an empty piece, which is skipped: " -x  -y" gives "-x" and
        // "-y" only, however many blanks lead or separate them.
        if (blank != 0)
            arguments.emplace_back(switches.substr(0, blank));
        if (blank == std::string_view::npos)
            break;
        switches.remove_prefix(blank + 1);
    }
    return arguments;
}

}  // namespace vdz
