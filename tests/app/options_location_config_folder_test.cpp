// The options file's folder cannot be made: the message gives the system's
// reason (a folder the user may not write), not the missing file's. The user
// is another one (nobody), the program's folder root's.
#include "app/options_location.h"
#include "options/options_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// Plain numbers are enough for chown and setresuid, which look up no account name.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

TEST(ConfigFolder, AConfigFolderThatCannotBeMadeSaysWhy)
{
    // Giving a folder to another user and then becoming that user both need root, so the test is
    // skipped for anyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs root";
    // Opened to 0755 next, because the child, as nobody, has to pass through it to reach the
    // config folder.
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const fs::path program = dir / "program";
    fs::create_directories(program);
    // Nobody lacks write permission in both cases: 0555 denies it to the owner, 0755 to everyone
    // but root. The owner's number also names the folder, config-65534 and config-0.
    const struct {
        const char* what;
        uid_t owner;
        fs::perms mode;
    } cases[] = {
        {"read-only, the user's", kNobody, static_cast<fs::perms>(0555)},
        {"another user's", 0, static_cast<fs::perms>(0755)},
    };
    for (const auto& c : cases) {
        const fs::path config = dir / ("config-" + std::to_string(c.owner));
        fs::create_directories(config);
        ASSERT_EQ(::chown(config.c_str(), c.owner, c.owner == 0 ? 0 : kNogroup), 0);
        fs::permissions(config, c.mode);
        int answer[2];
        ASSERT_EQ(::pipe(answer), 0);
        // Dropping root cannot be undone, so it is done in a child, which sends its result back
        // through the pipe.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The groups go before the user, since a process that is no longer root may not change
        // them. The child leaves by _exit, so it neither runs the parent's cleanup nor carries on
        // with the tests.
        if (child == 0) {
            // The user is nobody here; the program's folder is root's.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNogroup, kNogroup, kNogroup) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0)
                ::_exit(2);
            const fs::path folder = OptionsLocation::prepare(program, config.c_str(), nullptr);
            OptionsFile f;
            const std::string said = f.open(OptionsFile::locate(folder)) ? "opened" : f.error();
            const ssize_t wrote = ::write(answer[1], said.data(), said.size());
            ::_exit(wrote == static_cast<ssize_t>(said.size()) ? 0 : 3);
        }
        ::close(answer[1]);
        std::string said(4096, '\0');
        // The parent's write end is closed by now, so a child that dies silently gives end of file
        // here instead of a wait without end.
        const ssize_t got = ::read(answer[0], said.data(), said.size());
        ::close(answer[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
        // A failed read returns -1, which would become an enormous size if it were not raised to
        // 0.
        said.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        EXPECT_NE(said.find("cannot be made: Permission denied"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find("No such file"), std::string::npos) << c.what << ": " << said;
    }
}

TEST(ConfigFolder, FoldersMadeUnderAnOpenUmaskAreTheUsersAlone)
{
    test::TempDir dir;
    // With no umask to take bits away, 0700 can come only from the mode the code asks for. The
    // umask belongs to the whole process, so it is put back right after the call.
    const mode_t previous = ::umask(0);
    const fs::path folder = OptionsLocation::prepare(dir / "program", (dir / "cfg/nested").c_str(), nullptr);
    ::umask(previous);
    for (const fs::path& made : {dir / "cfg", dir / "cfg/nested", folder}) {
        struct stat held {};
        ASSERT_EQ(::stat(made.c_str(), &held), 0) << made;
        // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
        EXPECT_EQ(held.st_mode & 07777, 0700u) << made;
    }
    OptionsFile f;
    EXPECT_TRUE(f.open(OptionsFile::locate(folder))) << f.error();
}

}  // namespace
}  // namespace vdz
