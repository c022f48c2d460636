#pragma once

#include <cstdint>
#include <string_view>

namespace vdz {

// Natural order ignoring ASCII case: runs of digits compare by value (GAME2
// before GAME10); ties fall back to byte order so the order is total.
class NaturalOrder {
public:
    static bool less(std::string_view a, std::string_view b);

    // The first 16 bytes of a name's sort key as two big-endian words, so most
    // comparisons in a sort are two integer compares, and the number of the
    // name it was made of. `complete` when the key is no longer than that, so
    // equal prefixes mean equal keys.
    struct Key {
        std::uint64_t high;
        std::uint64_t low;
        std::uint32_t index;
        bool complete;
    };
    static Key key(std::string_view name, std::uint32_t index);

    // The order of two names given with their keys.
    static bool less(const Key& a, std::string_view aName, const Key& b, std::string_view bName)
    {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        return lessTied(aName, bName, a.complete && b.complete);
    }

private:
    // Names whose 16-byte prefixes are equal.
    [[gnu::noinline]] static bool lessTied(std::string_view a, std::string_view b, bool bothComplete);
};

}  // namespace vdz
