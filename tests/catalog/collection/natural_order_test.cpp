/*
 * Runs NaturalOrder::less over a table of name pairs, asking each pair in both directions so that
 * a tie or a contradiction fails as well as a wrong order.
 */
#include "catalog/collection/natural_order.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

TEST(GameListing, NaturalOrder)
{
    // In each pair a sorts strictly before b: x9 before x10 because digit runs weigh as numbers.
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

}  // namespace
}  // namespace vdz
