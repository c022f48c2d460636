/*
 * Tests a stored path in two steps: folderOf() judges the text alone, and isEmulatorFile() then
 * asks the disk. The cheap test comes first, so a path of the wrong shape costs no lookup.
 */
#include "options/emulator.h"

#include "platform/os/ascii.h"
#include "platform/os/path_resolver.h"

namespace vdz {

std::optional<std::string> Emulator::folderOf(std::string_view path)
{
    // Only a full path can name the emulator's own folder.
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    const std::size_t slash = path.rfind('/');
    if (!ascii::iequals(path.substr(slash + 1), kFileName))
        return std::nullopt;
    // "/games/ARVOLINE.EXE" gives "/games/".
    return std::string(path.substr(0, slash + 1));
}

bool Emulator::isEmulatorPath(std::string_view path)
{
    return folderOf(path) && isEmulatorFile(path);
}

bool Emulator::isEmulatorFile(std::string_view path)
{
    const auto found = PathResolver::resolve(std::filesystem::path(std::string(path)));
    return found && PathResolver::isOrdinaryFile(*found);
}

std::string Emulator::gameDirectory(std::string_view storedPath)
{
    if (!isEmulatorPath(storedPath))
        return {};
    // isEmulatorPath() has already required folderOf() to give a value.
    return *folderOf(storedPath);
}

}  // namespace vdz
