#include "start_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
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

bool StartRecord::under(const fs::path& dir, const char* root)
{
    if (!root || !*root)
        return false;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec)
        return false;
    const fs::path own = fs::weakly_canonical(dir, ec);
    if (ec)
        return false;
    const fs::path inside = own.lexically_relative(base);
    return !inside.empty() && *inside.begin() != "..";
}

bool StartRecord::write(int argc, char** argv)
{
    const fs::path dir = ownDirectory(argc > 0 ? argv[0] : nullptr);
    // Only a test's own folders get a record; anywhere else nothing is written.
    if (!under(dir, std::getenv("VDZ_STAND_IN_RECORD")))
        return true;
    std::string inherited;
    for (int fd = 3; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            inherited += std::to_string(fd) + "\n";
    }
    std::string args;
    for (int i = 1; i < argc; ++i) {
        args += argv[i];
        args.push_back('\0');
    }
    // The names only; a value only of a variable the test names, so no
    // secret of the environment is ever written down.
    std::set<std::string> valued;
    {
        const char* names = std::getenv("VDZ_STAND_IN_VALUES");
        std::istringstream list(names ? names : "");
        for (std::string name; std::getline(list, name, ':');)
            valued.insert(name);
    }
    std::string environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string whole = *entry;
        const std::string name = whole.substr(0, whole.find('='));
        environment += valued.count(name) ? whole : name;
        environment.push_back('\0');
    }
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    // The arguments last: a reader waits for them.
    return writeFile(dir / "arvoline.cwd", cwd) && writeFile(dir / "arvoline.fds", inherited)
        && writeFile(dir / "arvoline.env", environment) && writeFile(dir / "arvoline.sid", std::to_string(::getsid(0)))
        && writeFile(dir / "arvoline.args", args);
}
