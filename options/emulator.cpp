#include "options/emulator.h"

#include "platform/ascii.h"
#include "platform/path_resolver.h"

namespace vdz {

bool Emulator::isEmulatorPath(std::string_view path)
{
    // Only a full path can name the emulator's own folder.
    if (path.empty() || path.front() != '/')
        return false;
    const std::size_t slash = path.rfind('/');
    if (!ascii::iequals(path.substr(slash + 1), kFileName))
        return false;
    const auto found = PathResolver::resolve(std::filesystem::path(std::string(path)));
    return found && PathResolver::isOrdinaryFile(*found);
}

std::string Emulator::gameDirectory(std::string_view storedPath)
{
    if (!isEmulatorPath(storedPath))
        return {};
    return std::string(storedPath.substr(0, storedPath.size() - kFileName.size()));
}

}  // namespace vdz
