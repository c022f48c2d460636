/*
 * Walks the PATH folders in order and returns the first candidate that is an ordinary file and
 * passes the execute check.
 */
#include "platform/os/command_search.h"

#include "platform/os/path_resolver.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vdz {

namespace fs = std::filesystem;

std::optional<std::string> CommandSearch::onPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        // On the last part colon is npos, so substr takes all that remains. An empty part, as in
        // "/bin::/usr/bin", stands for the working directory.
        const std::string_view dir = dirs.substr(0, colon);
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / std::string(name);
        if (PathResolver::isOrdinaryFile(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (colon == std::string_view::npos)
            return std::nullopt;
        dirs.remove_prefix(colon + 1);
    }
}

}  // namespace vdz
