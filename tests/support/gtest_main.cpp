// GoogleTest entry for the tests without widgets: each run in a home of its own.
#include "own_home.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const vdz::test::OwnHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
