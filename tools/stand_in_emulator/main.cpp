// A stand-in for the emulator: records the arguments it was started with into
// "arvoline.args" beside itself (each followed by a NUL byte) and its working
// directory into "arvoline.cwd", and the descriptors above 2 it inherited into
// "arvoline.fds", so tests can check exactly what was passed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path ownDirectory(const char* argv0)
{
    const std::string self = argv0 ? argv0 : "";
    if (self.find('/') != std::string::npos)
        return fs::absolute(fs::path(self)).parent_path();
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

// Written under a temporary name and renamed, so a reader never sees half a record.
bool writeRecord(const fs::path& target, const std::string& bytes)
{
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

int main(int argc, char** argv)
{
    // Before anything of ours is opened: which descriptors came from the parent.
    std::string inherited;
    for (int fd = 3; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            inherited += std::to_string(fd) + "\n";
    }
    const fs::path dir = ownDirectory(argc > 0 ? argv[0] : nullptr);
    std::string args;
    for (int i = 1; i < argc; ++i) {
        args += argv[i];
        args.push_back('\0');
    }
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    // The working directory first: a reader waits for the arguments.
    if (!writeRecord(dir / "arvoline.cwd", cwd) || !writeRecord(dir / "arvoline.fds", inherited) || !writeRecord(dir / "arvoline.args", args)) {
        std::fprintf(stderr, "arvoline: cannot record the start in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
