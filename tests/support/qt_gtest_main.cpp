// GoogleTest entry for widget tests: a QApplication on the offscreen platform
// unless a display platform was asked for, in a home of the run's own.
#include <QApplication>

#include "own_home.h"
#include "platform/qt/focus_style.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const vdz::test::OwnHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
