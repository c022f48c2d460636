#include "app/options_location.h"

#include "options/options_file.h"
#include "platform/path_resolver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

fs::path OptionsLocation::choose(const Inputs& inputs)
{
    if (inputs.fileBesideProgram || inputs.programDirWritable)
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
    inputs.programDirWritable = ::faccessat(AT_FDCWD, programDir.c_str(), W_OK, AT_EACCESS) == 0;
    if (xdgConfigHome)
        inputs.xdgConfigHome = xdgConfigHome;
    if (home)
        inputs.home = home;
    const fs::path folder = choose(inputs);
    if (folder != programDir) {
        // Each missing folder private to the user, whatever the umask: a folder
        // others may write would be refused. The open reports one that could not be made.
        fs::path made;
        for (const fs::path& part : folder) {
            made /= part;
            if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
                break;
        }
    }
    return folder;
}

}  // namespace vdz
