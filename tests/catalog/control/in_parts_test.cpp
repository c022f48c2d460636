/*
 * Checks mergedParts and joined against plain references: each case fills its parts from a
 * repeatable pseudo-random sequence, sorts each part, and builds the expected results with insert
 * and std::sort.
 */
#include "catalog/control/in_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace vdz {
namespace {

// Parts sorted each, of any sizes (none, one, many; values tied within and
// across them): merged, they are the whole sorted; joined, end to end.
TEST(InParts, SortedPartsMergedAndJoined)
{
    const struct {
        const char* what;
        std::vector<std::size_t> sizes;
        // At least 1, as it divides below; 1 leaves only the value 0.
        int spread;  // values drawn from [0, spread)
    } cases[] = {
        {"one part", {1000}, 1000},
        {"two, one empty", {0, 500}, 100},
        {"eight alike", {4000, 4000, 4000, 4000, 4000, 4000, 4000, 4000}, 1'000'000},
        {"uneven, some empty", {0, 1, 7000, 0, 3, 20000, 64, 0}, 50'000},
        {"every value tied", {300, 300, 300, 300, 300}, 1},
        {"few values", {5000, 1, 5000, 2, 5000, 3}, 3},
        {"all empty", {0, 0, 0}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int>> parts;
        // Restarted for each case, so its values don't depend on the cases before it.
        unsigned seed = 12345;
        for (const std::size_t size : c.sizes) {
            std::vector<int>& part = parts.emplace_back();
            for (std::size_t i = 0; i < size; ++i) {
                // Unsigned, so overflow wraps; the lowest bits repeat soonest and are shifted out
                // below.
                seed = seed * 1103515245 + 12345;
                part.push_back(static_cast<int>((seed >> 8) % static_cast<unsigned>(c.spread)));
            }
            std::sort(part.begin(), part.end());
        }
        std::vector<int> end2end;
        for (const std::vector<int>& part : parts)
            end2end.insert(end2end.end(), part.begin(), part.end());
        // Parts {1, 4} and {2} give 1, 4, 2 end to end and 1, 2, 4 here.
        std::vector<int> sorted = end2end;
        std::sort(sorted.begin(), sorted.end());

        std::vector<std::vector<int>> copy = parts;
        EXPECT_EQ(mergedParts(copy), sorted);
        // Filled afresh, so nothing the merge did to its argument reaches joined.
        copy = parts;
        EXPECT_EQ(joined(copy), end2end);
    }
}

}  // namespace
}  // namespace vdz
