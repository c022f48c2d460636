/*
 * Counts a directory's entries in one readdir pass.
 */
#include "readdir_loop.h"

#include <dirent.h>

std::size_t ReaddirLoop::run(const std::filesystem::path& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return 0;
    std::size_t seen = 0;
    // "." and ".." count too, where readdir returns them.
    while (const dirent* entry = ::readdir(dir))
        seen += entry->d_name[0] != 0;
    ::closedir(dir);
    return seen;
}
