/*
 * Records how the process was started in five files in the program's own folder. The descriptors
 * are listed before any file is opened here, then the arguments, environment and working directory
 * are gathered in memory. The writes run in order and stop at the first failure, which becomes the
 * result.
 */
#include "start_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Written under a temporary name and renamed, so a reader never sees half a record.
bool writeFile(const fs::path& target, const std::string& bytes)
{
    // Beside the target, so the rename stays within one file system; the process id keeps two
    // running copies apart.
    const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    return !ec;
}

}  // namespace

fs::path StartRecord::ownDirectory(const char* argv0)
{
    const std::string self = argv0 ? argv0 : "";
    // A relative path is resolved against the current directory, so this must run before any
    // change of it.
    if (self.find('/') != std::string::npos)
        return fs::absolute(fs::path(self)).parent_path();
    std::error_code ec;
    // A bare name, as found through PATH, tells no folder; the kernel's link does.
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

bool StartRecord::write(int argc, char** argv)
{
    std::string inherited;
    for (int fd = 3; fd < 1024; ++fd) {
        // F_GETFD fails on a closed number, so success means the descriptor is open.
        if (::fcntl(fd, F_GETFD) != -1)
            inherited += std::to_string(fd) + "\n";
    }
    const fs::path dir = ownDirectory(argc > 0 ? argv[0] : nullptr);
    std::string args;
    for (int i = 1; i < argc; ++i) {
        args += argv[i];
        args.push_back('\0');
    }
    std::string environment;
    for (char** entry = environ; *entry; ++entry) {
        environment += *entry;
        environment.push_back('\0');
    }
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    // The arguments last: a reader waits for them.
    return writeFile(dir / "arvoline.cwd", cwd) && writeFile(dir / "arvoline.fds", inherited)
        && writeFile(dir / "arvoline.env", environment) && writeFile(dir / "arvoline.sid", std::to_string(::getsid(0)))
        && writeFile(dir / "arvoline.args", args);
}
