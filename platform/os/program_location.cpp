/*
 * Finds the folder of the running executable by reading the link the kernel keeps to it, and gives
 * the reason in error when that fails.
 */
#include "platform/os/program_location.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vdz {

namespace fs = std::filesystem;

std::optional<fs::path> ProgramLocation::folder(std::string& error)
{
    return folderOf("/proc/self/exe", error);
}

std::optional<fs::path> ProgramLocation::folderOf(const fs::path& executableLink, std::string& error)
{
    std::vector<char> buffer(4096);
    while (true) {
        const ssize_t got = ::readlink(executableLink.c_str(), buffer.data(), buffer.size());
        if (got < 0) {
            error = std::strerror(errno);
            return std::nullopt;
        }
        // readlink cuts a long target without saying so and adds no terminator. A completely
        // filled buffer may therefore hold a cut path: 4096 bytes got of 4096 means another try
        // with 8192, while 4095 is known to be whole.
        if (static_cast<std::size_t>(got) < buffer.size()) {
            const fs::path executable(std::string(buffer.data(), static_cast<std::size_t>(got)));
            // A deleted or replaced executable, or one outside our view, has no folder to trust.
            if (!executable.is_absolute() || !executable.has_parent_path()) {
                error = "the executable's path is not a full path";
                return std::nullopt;
            }
            return executable.parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vdz
