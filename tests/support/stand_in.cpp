#include "stand_in.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace vdz::test {

namespace fs = std::filesystem;

namespace {

std::string readWhole(const fs::path& file)
{
    // A file that cannot be opened gives an empty string, not an exception.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

fs::path StandIn::install(const fs::path& dir, const std::string& fileName)
{
    const fs::path target = dir / fileName;
    fs::copy_file(VDZ_STAND_IN_EMULATOR, target, fs::copy_options::overwrite_existing);
    // Replacing sets exactly mode 0750, whatever mode the copied file brought along.
    fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    return target;
}

std::optional<std::vector<std::string>> StandIn::waitForArguments(const fs::path& dir,
                                                                  std::chrono::milliseconds timeout)
{
    const fs::path record = dir / "arvoline.args";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fs::exists(record)) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string bytes = readWhole(record);
    fs::remove(record);
    std::vector<std::string> args;
    std::string current;
    for (char c : bytes) {
        // A NUL ends an argument, so the bytes a, NUL, NUL, b, NUL give "a", "" and "b".
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    return args;
}

std::string StandIn::recordedWorkingDirectory(const fs::path& dir)
{
    return readWhole(dir / "arvoline.cwd");
}

std::optional<std::string> StandIn::recordedVariable(const fs::path& dir, const std::string& name)
{
    const std::string bytes = readWhole(dir / "arvoline.env");
    // With the equals sign in the prefix, asking for PATH does not match PATHEXT=x.
    const std::string prefix = name + "=";
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\0', at);
        const std::string entry = bytes.substr(at, end - at);
        if (entry.rfind(prefix, 0) == 0)
            return entry.substr(prefix.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return std::nullopt;
}

std::string StandIn::recordedDescriptors(const fs::path& dir)
{
    return readWhole(dir / "arvoline.fds");
}

long StandIn::recordedSession(const fs::path& dir)
{
    const std::string text = readWhole(dir / "arvoline.sid");
    // A missing record reads as empty and becomes -1; text that is not a number makes stol throw.
    return text.empty() ? -1 : std::stol(text);
}

}  // namespace vdz::test
