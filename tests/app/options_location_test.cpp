/*
 * Checks which folder the options file belongs in, first as a pure choice and then on disk. A
 * table feeds choose() ready-made inputs, so paths such as /usr/bin need not be touched. The
 * prepare() tests use temporary folders instead, where the program folder's real state decides and
 * the chosen config folder is created. isSystemFolder() is tested alone and also supplies one of
 * the table's inputs.
 */
#include "app/options_location.h"

#include "ordinary_user.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// The inputs of one choice and the folder expected from it. For xdg and home, nullopt means the
// variable is unset, while "" means it is set but empty; both must be passed over.
struct Row {
    const char* what;
    const char* programDir;
    bool fileBeside;
    bool own;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    const char* expected;
};

TEST(OptionsLocation, BesideAPortableCopyElseTheUsersConfigFolder)
{
    // The rows fix an order. Outside the system folders, a file beside the program or a folder of
    // one's own keeps the program's folder. Otherwise an absolute XDG path gets /vadodozav added,
    // then an absolute HOME gets /.config/vadodozav, and with neither the program's folder is what
    // remains. So "cfg" with HOME /home/u gives /home/u/.config/vadodozav.
    const Row rows[] = {
        {"file there, own folder", "/home/u/prog", true, true, "/cfg", "/home/u", "/home/u/prog"},
        {"file there, not own", "/media/stick/prog", true, false, "/cfg", "/home/u", "/media/stick/prog"},
        {"no file, own folder", "/home/u/prog", false, true, "/cfg", "/home/u", "/home/u/prog"},
        {"no file, not own, XDG set", "/home/v/prog", false, false, "/cfg", "/home/u", "/cfg/vadodozav"},
        {"no file, not own, XDG unset", "/home/v/prog", false, false, std::nullopt, "/home/u",
         "/home/u/.config/vadodozav"},
        {"no file, not own, XDG empty", "/home/v/prog", false, false, "", "/home/u", "/home/u/.config/vadodozav"},
        {"no file, not own, XDG relative", "/home/v/prog", false, false, "cfg", "/home/u", "/home/u/.config/vadodozav"},
        {"no file, not own, nothing set", "/home/v/prog", false, false, std::nullopt, std::nullopt, "/home/v/prog"},
        {"no file, not own, HOME relative", "/home/v/prog", false, false, std::nullopt, "u", "/home/v/prog"},
        // root owns and writes /usr/bin: the package's program is still not a portable copy
        {"root, the package's folder", "/usr/bin", false, true, std::nullopt, "/root", "/root/.config/vadodozav"},
        {"root, a file left in /usr/bin", "/usr/bin", true, true, "/root/cfg", "/root", "/root/cfg/vadodozav"},
        {"user, a file left in /usr/bin", "/usr/bin", true, false, std::nullopt, "/home/u",
         "/home/u/.config/vadodozav"},
        {"root, /usr/local/bin", "/usr/local/bin", false, true, std::nullopt, "/root", "/root/.config/vadodozav"},
        {"root, /opt", "/opt/vadodozav/bin", false, true, std::nullopt, "/root", "/root/.config/vadodozav"},
        {"root, a copy of its own", "/root/prog", false, true, std::nullopt, "/root", "/root/prog"},
        {"a user's ~/.local/bin", "/home/u/.local/bin", false, true, std::nullopt, "/home/u", "/home/u/.local/bin"},
    };
    for (const Row& row : rows) {
        const fs::path dir(row.programDir);
        // The system-folder input comes from the real function and not from a column, so the rows
        // for /usr/bin and /opt test both together.
        const OptionsLocation::Inputs inputs{dir,     row.fileBeside, row.own, OptionsLocation::isSystemFolder(dir),
                                             row.xdg, row.home};
        EXPECT_EQ(OptionsLocation::choose(inputs), fs::path(row.expected)) << row.what;
    }
}

TEST(OptionsLocation, SystemFoldersAreTheSharedTrees)
{
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/usr/games", "/bin", "/opt/x/bin", "/usr"})
        EXPECT_TRUE(OptionsLocation::isSystemFolder(folder)) << folder;
    // /usrx/bin shows that whole path components are compared, not leading letters, and "/" that a
    // parent of the shared trees is not one of them.
    for (const char* folder : {"/home/u/bin", "/usrx/bin", "/root/bin", "/tmp/prog", "/media/stick/prog", "/"})
        EXPECT_FALSE(OptionsLocation::isSystemFolder(folder)) << folder;
}

// A program folder that is not there counts as one that cannot be written, for
// any user (root writes everywhere), so the real probing takes the XDG path.
TEST(OptionsLocation, PrepareMakesTheConfigFolderWithItsParents)
{
    test::TempDir dir;
    const fs::path program = dir / "system/bin";
    // The HOME given here must lose to the XDG path; if it were used, the result would lie under
    // /nonexistent.
    const fs::path folder = OptionsLocation::prepare(program, (dir / "cfg/nested").c_str(), "/nonexistent");
    EXPECT_EQ(folder, dir / "cfg/nested/vadodozav");
    EXPECT_TRUE(fs::is_directory(folder));

    // Without an XDG path the folder goes under HOME, and .config has to be made on the way
    // because not even home exists yet.
    const fs::path fromHome = OptionsLocation::prepare(program, nullptr, (dir / "home").c_str());
    EXPECT_EQ(fromHome, dir / "home/.config/vadodozav");
    EXPECT_TRUE(fs::is_directory(fromHome));
}

TEST(OptionsLocation, PrepareKeepsAConfigFolderThatCannotBeMade)
{
    test::TempDir dir;
    dir.write("cfg");  // a file where the folder would go
    const fs::path folder = OptionsLocation::prepare(dir / "system/bin", (dir / "cfg").c_str(), nullptr);
    // The chosen path is returned even though it could not be made, rather than falling back to
    // another folder.
    EXPECT_EQ(folder, dir / "cfg/vadodozav");
    EXPECT_FALSE(fs::exists(folder));
}

TEST(OptionsLocation, PrepareStaysBesideAWritableProgramOrAnExistingFile)
{
    test::TempDir dir;
    fs::create_directories(dir / "prog");
    EXPECT_EQ(OptionsLocation::prepare(dir / "prog", (dir / "cfg").c_str(), nullptr), dir / "prog");
    // Staying beside the program must leave no trace elsewhere: the config folder is not made just
    // in case.
    EXPECT_FALSE(fs::exists(dir / "cfg"));
}

// A read-only program folder, as a system install has: a file found there in
// any letter case is kept, else the user's config folder takes over.
TEST(OptionsLocation, PrepareInAReadOnlyProgramFolder)
{
    // Root may write whatever the permission bits say, so the read-only folder has an effect only
    // for an ordinary user.
    test::asOrdinaryUser([] {
        test::TempDir dir;
        fs::create_directories(dir / "prog");
        fs::permissions(dir / "prog", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        EXPECT_EQ(OptionsLocation::prepare(dir / "prog", (dir / "cfg").c_str(), nullptr), dir / "cfg/vadodozav");

        // Creating a file needs write permission on its folder, so it is given for the moment and
        // taken away again before the second call.
        fs::permissions(dir / "prog", fs::perms::owner_all, fs::perm_options::replace);
        dir.write("prog/OPTIONS.ARV");
        fs::permissions(dir / "prog", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        EXPECT_EQ(OptionsLocation::prepare(dir / "prog", (dir / "cfg2").c_str(), nullptr), dir / "prog");
        // A second config name is used because the first call already made cfg, which would hide a
        // folder created wrongly here.
        EXPECT_FALSE(fs::exists(dir / "cfg2"));
        // Deleting OPTIONS.ARV needs write permission on prog, so it is given back before the
        // temporary folder goes out of scope.
        fs::permissions(dir / "prog", fs::perms::owner_all, fs::perm_options::replace);
    });
}

}  // namespace
}  // namespace vdz
