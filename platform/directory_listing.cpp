#include "platform/directory_listing.h"

#include "platform/ascii.h"
#include "platform/path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace vdz {

namespace {

bool endsWithIgnoringCase(std::string_view name, std::string_view suffix)
{
    return name.size() >= suffix.size() && ascii::iequals(name.substr(name.size() - suffix.size()), suffix);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A key whose byte order is the natural order ignoring case: letters folded,
// each run of digits written as a marker, its significant length and its digits.
std::string naturalKey(std::string_view name)
{
    std::string key;
    key.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size();) {
        if (!isDigit(name[i])) {
            key.push_back(ascii::toUpper(name[i]));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isDigit(name[end]))
            ++end;
        std::size_t first = i;
        while (first + 1 < end && name[first] == '0')
            ++first;
        const std::size_t length = end - first;
        key.push_back('0');
        // Names are short (a file name is at most 255 bytes), so two bytes hold any length.
        key.push_back(static_cast<char>((length >> 8) & 0xff));
        key.push_back(static_cast<char>(length & 0xff));
        key.append(name.substr(first, length));
        i = end;
    }
    return key;
}

}  // namespace

bool DirectoryListing::naturalLess(std::string_view a, std::string_view b)
{
    const std::string ka = naturalKey(a);
    const std::string kb = naturalKey(b);
    if (ka != kb)
        return ka < kb;
    return a < b;
}

DirectoryListing DirectoryListing::scan(const std::filesystem::path& directory)
{
    DirectoryListing listing;
    if (directory.empty())
        return listing;
    const std::optional<std::filesystem::path> found = PathResolver::resolve(directory);
    if (!found)
        return listing;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(found->c_str()), ::closedir);
    if (!dir)
        return listing;
    listing.directory_ = *found;
    const int dirFd = ::dirfd(dir.get());

    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.empty() || name.front() == '.')
            continue;  // hidden, and "." / ".."
        const bool game = endsWithIgnoringCase(name, ".gcs");
        const bool picture = !game && endsWithIgnoringCase(name, "00.bmp");
        if (!game && !picture)
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = ::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        if (game) {
            names.emplace_back(name);
        } else {
            std::string upper = ascii::toUpper(name);
            auto [it, inserted] = listing.byUpperName_.try_emplace(upper, name);
            // The exact spelling wins, then the first in byte order.
            if (!inserted && it->second != upper && (name == upper || name < it->second))
                it->second = std::string(name);
        }
    }

    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        keys.emplace_back(naturalKey(names[i]), i);
    std::sort(keys.begin(), keys.end(), [&names](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return names[a.second] < names[b.second];
    });
    listing.games_.reserve(names.size());
    for (const auto& key : keys)
        listing.games_.push_back(std::move(names[key.second]));
    return listing;
}

std::optional<std::string> DirectoryListing::find(std::string_view upperName) const
{
    const auto it = byUpperName_.find(std::string(upperName));
    if (it == byUpperName_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace vdz
