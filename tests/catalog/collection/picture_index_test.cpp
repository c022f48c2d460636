#include "catalog/collection/picture_index.h"
#include "platform/os/ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vdz {
namespace {

// Spellings held, by upper-cased name.
using Held = std::map<std::string, std::set<std::string>>;

// What find() should answer, worked out from the spellings held: the
// upper-case one, else the first in byte order.
std::optional<std::string> expectedFor(const Held& held, const std::string& upper)
{
    const auto spellings = held.find(upper);
    if (spellings == held.end() || spellings->second.empty())
        return std::nullopt;
    if (spellings->second.contains(upper))
        return upper;
    return *spellings->second.begin();
}

TEST(PictureIndex, AnswersAsTheSpellingsHeldWouldThroughGrowthAndRemovals)
{
    // Thousands of pictures, so the table grows and entries removed from
    // the middle of long probe runs move the ones behind them back; some
    // names are spelt several ways, so the preferred one changes hands.
    PictureIndex index;
    Held held;
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        const std::string stem = "G" + std::to_string(i % 1700);
        for (const std::string& spelling : {stem + "00.BMP", stem + "00.bmp", "g" + stem.substr(1) + "00.Bmp"}) {
            if (std::find(names.begin(), names.end(), spelling) == names.end())
                names.push_back(spelling);
        }
    }
    std::uint32_t seed = 11;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int step = 0; step < 20000; ++step) {
        const std::string& name = names[(next() >> 8) % names.size()];
        const std::string upper = ascii::toUpper(name);
        const std::optional<std::string> before = expectedFor(held, upper);
        const bool adding = (next() >> 12) % 3 != 0;
        const bool changed = adding ? index.add(name) : index.remove(name);
        if (adding)
            held[upper].insert(name);
        else
            held[upper].erase(name);
        const std::optional<std::string> after = expectedFor(held, upper);
        ASSERT_EQ(changed, before != after) << step << ": " << (adding ? "add " : "remove ") << name;
        const std::optional<std::string_view> found = index.find(upper);
        ASSERT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, after) << step << ": " << name;
    }
    std::set<std::string> uppers;
    for (const std::string& name : names)
        uppers.insert(ascii::toUpper(name));
    for (const std::string& upper : uppers) {
        const std::optional<std::string_view> found = index.find(upper);
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, expectedFor(held, upper)) << upper;
    }
    // Only the upper-cased form is looked up.
    const auto some = std::find_if(held.begin(), held.end(), [](const auto& h) { return !h.second.empty(); });
    ASSERT_NE(some, held.end());
    std::string lower = some->first;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    EXPECT_EQ(index.find(lower), std::nullopt) << lower;
}

}  // namespace
}  // namespace vdz
