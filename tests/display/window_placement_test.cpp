/*
 * Checks the placement arithmetic on plain rectangles, with no window or screen involved. A table
 * of frames and available areas goes through keptInside(), whose returned top-left corner is
 * compared; a second test covers the empty area.
 */
#include "platform/qt/window_placement.h"

#include <gtest/gtest.h>

namespace vdz::test {
namespace {

TEST(WindowPlacement, KeepsAPlaceThatFitsAndMovesTheLeastDistanceOtherwise)
{
    // Screens in logical pixels: 1366 x 768 at 100 %, 150 % and 200 %,
    // 1280 x 1024 and 1920 x 1080 at 200 %, and a second screen left of the first.
    const struct {
        const char* what;
        QRect frame;
        QRect available;
        // Each axis is limited by itself: at 150 % the largest y that fits is 493 - 420 = 73, so
        // 168 becomes 73 while x stays 110. For a frame too tall, 400 - 420 = -20 gives way to the
        // area's top, 0.
        QPoint expected;
    } cases[] = {
        {"fits at 100 %: stays", {110, 168, 449, 420}, {0, 0, 1366, 740}, {110, 168}},
        {"touches the bottom edge: stays", {110, 320, 449, 420}, {0, 0, 1366, 740}, {110, 320}},
        {"1366x768 at 150 %: up to the bottom edge", {110, 168, 449, 420}, {0, 0, 910, 493}, {110, 73}},
        {"1280x1024 at 200 %", {110, 168, 449, 420}, {0, 0, 640, 512}, {110, 92}},
        {"1920x1080 at 200 %", {110, 168, 449, 420}, {0, 0, 960, 540}, {110, 120}},
        {"off the right edge", {700, 10, 449, 420}, {0, 0, 960, 540}, {511, 10}},
        {"off the top-left", {-30, -5, 100, 100}, {0, 0, 960, 540}, {0, 0}},
        {"taller than the screen: its top edge", {110, 168, 449, 420}, {0, 0, 640, 400}, {110, 0}},
        {"larger than the screen: its top-left", {110, 168, 449, 420}, {0, 0, 400, 300}, {0, 0}},
        {"below a panel at the top", {110, 10, 449, 420}, {0, 28, 1366, 740}, {110, 28}},
        {"second screen to the left", {-200, 600, 449, 420}, {-1280, 0, 1280, 800}, {-449, 380}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::keptInside(c.frame, c.available), c.expected) << c.what;
}

TEST(WindowPlacement, NoScreenLeavesThePlaceAlone)
{
    // The place is far off, so limiting it to the empty area would show.
    EXPECT_EQ(WindowPlacement::keptInside({5000, 5000, 10, 10}, QRect()), QPoint(5000, 5000));
}

}  // namespace
}  // namespace vdz::test
