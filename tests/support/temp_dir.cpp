/*
 * Gives a test a folder of its own under the system's temporary directory. The constructor creates
 * it, write() fills it, making parent folders as needed, and the destructor removes the whole
 * tree.
 */
#include "temp_dir.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vdz::test {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "vdz-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only parts behind; make them writable so they can go.
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Changing a symlink's permissions would follow it and alter its target, perhaps outside
        // this folder.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // The walk covers only what lies below path_, not path_ itself.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& relative, const std::string& bytes) const
{
    const fs::path target = path_ / relative;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target;
}

}  // namespace vdz::test
