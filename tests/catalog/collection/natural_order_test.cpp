/*
 * Checks the ordering of game names in two ways. A table of pairs pins the order itself, each pair
 * tried both ways round so that a tie would fail too. Generated names then check that comparing
 * with precomputed keys gives the same answer as comparing the whole strings.
 */
#include "catalog/collection/natural_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace vdz {
namespace {

TEST(GameListing, NaturalOrder)
{
    // Digit runs compare by value, so 2 comes before 10, and case decides only between names
    // otherwise equal: "Game2" precedes "game10", yet "ABC" precedes "abc".
    const struct {
        const char* a;
        const char* b;
    } ordered[] = {
        {"game2", "game10"},
        {"Game2", "game10"},
        {"a", "B"},
        {"x9", "x10"},
        {"x01", "x1"},
        {"x01", "x1a"},
        {"a1b2", "a1b10"},
        {"9", "a"},
        {"abc", "abcd"},
        {"ABC", "abc"},
        {"z00000000000000000000001", "z2"},
    };
    for (const auto& o : ordered) {
        EXPECT_TRUE(NaturalOrder::less(o.a, o.b)) << o.a << " < " << o.b;
        EXPECT_FALSE(NaturalOrder::less(o.b, o.a)) << o.b << " !< " << o.a;
    }
}

TEST(GameListing, NaturalOrderKeysAgreeWithTheWholeComparison)
{
    // Names about the key's sixteen bytes and the eight taken at a time:
    // letters of both cases, digit runs with and without leading zeros where
    // a step of eight ends, bytes past ASCII, and names equal but for case.
    const std::string pieces[] = {"a",   "Z",        "q",        "0",    "7",    "00",       "012",        "9",
                                  " ",   ".gcs",     "\xc3\xa9", "\xff", "GAME", "game",     "1234567890", "x",
                                  "007", "abcdefgh", "ABCDEFGH", "-",    "_",    "000000001"};
    std::vector<std::string> names = {"",
                                      "gamegame1",
                                      "GAMEGAME1",
                                      "gamegam10",
                                      "abcdefghijklmnop",
                                      "abcdefghijklmnoq",
                                      "abcdefghijklmno1",
                                      "abcdefghijklmnop1",
                                      "abcdefgh12345678z"};
    // A fixed seed makes the same names on every run, so a failure can be repeated.
    std::uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int n = 0; n < 400; ++n) {
        std::string name;
        // Zero to six pieces, so a name may be empty; the shift below drops the generator's low
        // bits, which repeat soonest.
        for (std::uint32_t parts = next() % 7; parts > 0; --parts)
            name += pieces[(next() >> 8) % std::size(pieces)];
        names.push_back(name);
    }
    // Every ordered pair is tried, a name with itself included.
    for (const std::string& a : names) {
        const NaturalOrder::Key ka = NaturalOrder::key(a, 0);
        for (const std::string& b : names) {
            const NaturalOrder::Key kb = NaturalOrder::key(b, 0);
            ASSERT_EQ(NaturalOrder::less(ka, a, kb, b), NaturalOrder::less(a, b)) << a << " < " << b;
        }
    }
}

}  // namespace
}  // namespace vdz
