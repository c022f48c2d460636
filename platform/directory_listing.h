#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vdz {

// One pass over the game directory: the game files ("*.gcs" in any letter case,
// ordinary files only) in natural order ignoring case, and an index of the
// other ordinary files by upper-cased name for the preview lookup.
class DirectoryListing {
public:
    // The directory is found matching every part without regard to ASCII
    // letter case. An empty, missing or unreadable directory gives an empty listing.
    static DirectoryListing scan(const std::filesystem::path& directory);

    std::size_t gameCount() const { return order_.size(); }
    // The i-th game in natural order.
    std::string_view game(std::size_t i) const
    {
        const std::uint32_t n = order_[i];
        return std::string_view(names_).substr(starts_[n], starts_[n + 1] - starts_[n]);
    }
    // All games in natural order, as copies.
    std::vector<std::string> games() const;

    // The folder as it is spelt on disk (empty when it was not found); join
    // find()'s names to it to open a picture.
    const std::filesystem::path& directory() const { return directory_; }

    // The stored name of the ordinary file whose upper-cased name is upperName,
    // exact spelling first, then the first in byte order.
    std::optional<std::string> find(std::string_view upperName) const;

    // Natural order ignoring ASCII case: runs of digits compare by value (GAME2
    // before GAME10); ties fall back to byte order so the order is total.
    static bool naturalLess(std::string_view a, std::string_view b);

private:
    std::filesystem::path directory_;
    // Names in reading order, end to end; starts_ has one more entry than names.
    std::string names_;
    std::vector<std::uint32_t> starts_{0};
    std::vector<std::uint32_t> order_;  // reading positions in natural order
    std::unordered_map<std::string, std::string> byUpperName_;
};

}  // namespace vdz
