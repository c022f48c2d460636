/*
 * Finds existing paths whose spelling may differ in letter case. resolve() tries the path as
 * given, then goes down it part by part, with findEntry() choosing the spelling on disk at each
 * level.
 */
#include "platform/os/path_resolver.h"

#include "platform/os/ascii.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace vdz {

namespace fs = std::filesystem;

namespace {

bool entryExists(const fs::path& path)
{
    // lstat does not follow links, so a link whose target is missing still counts as an entry.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> PathResolver::findEntry(const fs::path& directory, std::string_view name)
{
    if (name.empty() || name.find('/') != std::string_view::npos)
        return std::nullopt;
    // The exact spelling wins, and costs no scan.
    if (entryExists(directory / std::string(name)))
        return std::string(name);
    // Capitals come before small letters in byte order, so the all-capitals
    // spelling, the usual one from other systems, is the first match when it
    // exists: no scan either.
    if (const std::string capitals = ascii::toUpper(name); capitals != name && entryExists(directory / capitals))
        return capitals;

    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        // This view points into readdir's entry, which the next call may overwrite, so best keeps
        // a copy.
        const std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == "..")
            continue;
        if (ascii::iequals(candidate, name) && (!best || candidate < *best))
            best = std::string(candidate);
    }
    return best;
}

std::optional<fs::path> PathResolver::resolve(const fs::path& path)
{
    if (path.empty())
        return std::nullopt;
    if (entryExists(path))
        return path;

    // A relative path starts out empty, which findEntry() lists as the working directory.
    fs::path resolved = path.has_root_directory() ? path.root_path() : fs::path();
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.native();
        if (name.empty())
            continue;  // a trailing separator
        if (name == "." || name == "..") {
            resolved /= part;
            continue;
        }
        // One spelling is chosen for each part and never reconsidered: for "FOO/x" with folders
        // "Foo" and "foo", "Foo" is taken, and the result is empty if x is only in "foo".
        const std::optional<std::string> found = findEntry(resolved, name);
        if (!found)
            return std::nullopt;
        resolved /= *found;
    }
    return resolved;
}

bool PathResolver::isOrdinaryFile(const fs::path& path)
{
    const std::string name = path.filename().native();
    if (name.empty() || name.front() == '.')
        return false;
    // Unlike entryExists(), stat follows links, so a link is judged by its target.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace vdz
