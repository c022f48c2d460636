#include "app/options_location.h"

#include "ordinary_user.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vdz {
namespace {

namespace fs = std::filesystem;

struct Row {
    const char* what;
    bool fileBeside;
    bool writable;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    const char* expected;
};

TEST(OptionsLocation, BesideTheProgramElseTheUsersConfigFolder)
{
    const Row rows[] = {
        {"file there, folder writable", true, true, "/cfg", "/home/u", "/opt/prog"},
        {"file there, folder read-only", true, false, "/cfg", "/home/u", "/opt/prog"},
        {"no file, folder writable", false, true, "/cfg", "/home/u", "/opt/prog"},
        {"no file, read-only, XDG set", false, false, "/cfg", "/home/u", "/cfg/vadodozav"},
        {"no file, read-only, XDG unset", false, false, std::nullopt, "/home/u", "/home/u/.config/vadodozav"},
        {"no file, read-only, XDG empty", false, false, "", "/home/u", "/home/u/.config/vadodozav"},
        {"no file, read-only, XDG relative", false, false, "cfg", "/home/u", "/home/u/.config/vadodozav"},
        {"no file, read-only, nothing set", false, false, std::nullopt, std::nullopt, "/opt/prog"},
        {"no file, read-only, HOME relative", false, false, std::nullopt, "u", "/opt/prog"},
    };
    for (const Row& row : rows) {
        const OptionsLocation::Inputs inputs{"/opt/prog", row.fileBeside, row.writable, row.xdg, row.home};
        EXPECT_EQ(OptionsLocation::choose(inputs), fs::path(row.expected)) << row.what;
    }
}

// A program folder that is not there counts as one that cannot be written, for
// any user (root writes everywhere), so the real probing takes the XDG path.
TEST(OptionsLocation, PrepareMakesTheConfigFolderWithItsParents)
{
    test::TempDir dir;
    const fs::path program = dir / "system/bin";
    const fs::path folder = OptionsLocation::prepare(program, (dir / "cfg/nested").c_str(), "/nonexistent");
    EXPECT_EQ(folder, dir / "cfg/nested/vadodozav");
    EXPECT_TRUE(fs::is_directory(folder));

    const fs::path fromHome = OptionsLocation::prepare(program, nullptr, (dir / "home").c_str());
    EXPECT_EQ(fromHome, dir / "home/.config/vadodozav");
    EXPECT_TRUE(fs::is_directory(fromHome));
}

TEST(OptionsLocation, PrepareKeepsAConfigFolderThatCannotBeMade)
{
    test::TempDir dir;
    dir.write("cfg");  // a file where the folder would go
    const fs::path folder = OptionsLocation::prepare(dir / "system/bin", (dir / "cfg").c_str(), nullptr);
    EXPECT_EQ(folder, dir / "cfg/vadodozav");
    EXPECT_FALSE(fs::exists(folder));
}

TEST(OptionsLocation, PrepareStaysBesideAWritableProgramOrAnExistingFile)
{
    test::TempDir dir;
    fs::create_directories(dir / "prog");
    EXPECT_EQ(OptionsLocation::prepare(dir / "prog", (dir / "cfg").c_str(), nullptr), dir / "prog");
    EXPECT_FALSE(fs::exists(dir / "cfg"));
}

// A read-only program folder, as a system install has: a file found there in
// any letter case is kept, else the user's config folder takes over.
TEST(OptionsLocation, PrepareInAReadOnlyProgramFolder)
{
    test::asOrdinaryUser([] {
        test::TempDir dir;
        fs::create_directories(dir / "prog");
        fs::permissions(dir / "prog", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        EXPECT_EQ(OptionsLocation::prepare(dir / "prog", (dir / "cfg").c_str(), nullptr), dir / "cfg/vadodozav");

        fs::permissions(dir / "prog", fs::perms::owner_all, fs::perm_options::replace);
        dir.write("prog/OPTIONS.ARV");
        fs::permissions(dir / "prog", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        EXPECT_EQ(OptionsLocation::prepare(dir / "prog", (dir / "cfg2").c_str(), nullptr), dir / "prog");
        EXPECT_FALSE(fs::exists(dir / "cfg2"));
        fs::permissions(dir / "prog", fs::perms::owner_all, fs::perm_options::replace);
    });
}

}  // namespace
}  // namespace vdz
