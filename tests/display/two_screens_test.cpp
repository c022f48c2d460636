// Placement with two offscreen screens side by side, 1366 x 768 each: a
// window goes to the screen most of its frame is on.
#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/qt/window_placement.h"

namespace vdz::test {
namespace {

// With a frame 449 wide, the centre lies 224 right of its left edge: from 1300 it is at 1524, past
// 1366, so the frame moves right to start at 1366; from 1100 it is at 1324, so the frame moves
// left to 1366 - 449 = 917.
TEST(TwoScreens, AFrameIsKeptOnTheScreenUnderItsCentre)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const struct {
        const char* what;
        QPoint frameTopLeft;
        QPoint expected;
    } cases[] = {
        {"mostly on the right screen", {1300, 100}, {1366, 100}},
        {"mostly on the left screen", {1100, 100}, {917, 100}},
        {"wholly on the right screen", {1500, 100}, {1500, 100}},
    };
    QWidget window;
    window.setObjectName(QStringLiteral("placed"));
    for (const auto& c : cases) {
        WindowPlacement::place(window, c.frameTopLeft, QSize(449, 420));
        EXPECT_EQ(window.pos(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vdz::test

int main(int argc, char** argv)
{
    QTemporaryFile config;
    if (!config.open())
        return 2;
    config.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1366, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,
         "dpr": 1}]})");
    // Writes are buffered, and the platform plugin opens the file by name, so unflushed text would
    // be missing for it.
    config.flush();
    // Set before QApplication is constructed, since that is when the platform plugin is chosen and
    // loaded.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
