#include "app/options_location.h"

#include "options/options_file.h"
#include "platform/os/path_resolver.h"
#include "platform/os/user_folders.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace vdz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "vadodozav";

// XDG_CONFIG_HOME counts only when it is an absolute path; an empty or
// relative value is taken as unset.
bool usable(const std::optional<std::string>& value)
{
    return value && !value->empty() && fs::path(*value).is_absolute();
}

// Trees a package manager or an administrator installs into; a program there is
// shared by every user of the machine.
constexpr std::array<const char*, 10> kSystemTrees{"/usr",   "/bin", "/sbin", "/lib", "/lib32",
                                                   "/lib64", "/opt", "/etc",  "/var", "/snap"};

bool within(const fs::path& folder, const fs::path& tree)
{
    const fs::path a = folder.lexically_normal();
    const fs::path b = tree.lexically_normal();
    auto [end, ignored] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end() || (std::next(end) == b.end() && end->empty());
}

}  // namespace

bool OptionsLocation::isSystemFolder(const fs::path& folder)
{
    for (const char* tree : kSystemTrees)
        if (within(folder, tree))
            return true;
    return false;
}

fs::path OptionsLocation::choose(const Inputs& inputs)
{
    if (!inputs.systemFolder && (inputs.fileBesideProgram || inputs.programDirOwn))
        return inputs.programDir;
    if (usable(inputs.xdgConfigHome))
        return fs::path(*inputs.xdgConfigHome) / kFolderName;
    if (usable(inputs.home))
        return fs::path(*inputs.home) / ".config" / kFolderName;
    // Nowhere of the user's own: the program folder, where opening then says why it fails.
    return inputs.programDir;
}

fs::path OptionsLocation::prepare(const fs::path& programDir, const char* xdgConfigHome, const char* home)
{
    Inputs inputs;
    inputs.programDir = programDir;
    inputs.fileBesideProgram = PathResolver::findEntry(programDir, OptionsFile::kFileName).has_value();
    inputs.programDirOwn = UserFolders::ownAndWritable(programDir);
    inputs.systemFolder = isSystemFolder(programDir);
    if (xdgConfigHome)
        inputs.xdgConfigHome = xdgConfigHome;
    // A start with HOME cleared still has a home.
    inputs.home = home ? std::optional<std::string>(home) : UserFolders::listedHome();
    const fs::path folder = choose(inputs);
    if (folder != programDir) {
        // Private, as a folder others may write would be refused. The open
        // reports one that could not be made.
        UserFolders::makePrivate(folder);
    }
    return folder;
}

}  // namespace vdz
