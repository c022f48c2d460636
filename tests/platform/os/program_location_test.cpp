// The program's own folder, as the bytes of its path.
#include "platform/os/program_location.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// The folder comes from the text of a link: its target vadodozav is never created, and the name
// holds bytes that are not valid UTF-8, so the native strings are compared.
TEST(ProgramLocation, IsTheExecutablesFolderAsBytes)
{
    std::string error;
    const auto own = ProgramLocation::folder(error);
    ASSERT_TRUE(own) << error;
    // The test program itself is named os_tests.
    EXPECT_TRUE(fs::exists(*own / "os_tests"));

    test::TempDir dir;
    const fs::path odd = dir / "pro\xff\xfegram";
    fs::create_directories(odd);
    fs::create_symlink(odd / "vadodozav", dir / "exe");
    const auto found = ProgramLocation::folderOf(dir / "exe", error);
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(found->native(), odd.native());

    EXPECT_FALSE(ProgramLocation::folderOf(dir / "none", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vdz
