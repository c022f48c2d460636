/*
 * Makes a temporary folder, points the home and XDG variables into it, and deletes the tree at the
 * end. The variables are not restored, so the object has to outlive whatever reads them.
 */
#include "own_home.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vdz::test {

namespace fs = std::filesystem;

OwnHome::OwnHome()
{
    std::string pattern = (fs::temp_directory_path() / "vdz-home-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Another user a test runs the program as reaches its own files only.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_STATE_HOME", ".local/state"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& f : folders) {
        const fs::path folder = path_ / f.folder;
        fs::create_directories(folder);
        ::setenv(f.variable, folder.lexically_normal().string().c_str(), 1);
    }
    fs::permissions(path_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

OwnHome::~OwnHome()
{
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Owner rights are added before the iterator descends, so remove_all can empty folders a
        // test had locked. Symbolic links are skipped because fs::permissions follows them and
        // would change the target.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

}  // namespace vdz::test
