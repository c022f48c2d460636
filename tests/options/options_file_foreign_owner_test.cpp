// The options file where other users could reach it: links of theirs on the
// way, folders they can rewrite, a file they made first. Each is refused, for
// reading and for saving, with a message that says why, and nothing of theirs
// or of the user's elsewhere is written. Root plays the user; another user
// (nobody) owns what is foreign and, through setpriv, swaps links meanwhile.
#include <gtest/gtest.h>

#include "options/options_file.h"
#include "options/options_format.h"
#include "platform/os/atomic_replace.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// The cases need only a user and a group that are not root's, since root stands for the user
// throughout.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A file that cannot be opened reads as empty, so comparing with "precious" fails for a deleted
// file as well as for a changed one.
Bytes readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Follows links and cuts an existing file to nothing first. The stream is closed at the end of the
// statement, so the text is on disk before the next step.
void writeAll(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The path is set so that the record is not blank: if a save ever reached precious.rc, its bytes
// would change.
OptionsRecord someRecord()
{
    OptionsRecord record;
    record.Path = "/GAMES/ARVOLINE.EXE";
    return record;
}

class ForeignOwner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Changing a file's owner needs root, and without that the foreign files cannot be
        // arranged.
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give files away";
        ::chmod(dir.path().c_str(), 0755);
        writeAll(precious, "precious");
        fs::create_directories(program);
    }
    test::TempDir dir;
    fs::path precious = dir / "precious.rc";
    fs::path program = dir / "program";
};

TEST_F(ForeignOwner, AFileOthersCouldReachIsRefusedForReadingAndSavingWithTheReason)
{
    // Each arrange builds its situation under the folder it is given and returns the path of the
    // options file. It runs twice per case, in an emptied folder the second time, so it must not
    // rely on anything left from before. The reason is a fragment that the error message has to
    // contain.
    const struct {
        const char* what;
        std::function<fs::path(const fs::path&)> arrange;  // the options file's path
        const char* reason;
    } cases[] = {
        {"a link to another user's link to the user's file",
         [&](const fs::path& at) {
             // The chain is options.arv to hop to precious.rc, and both ends are the user's own;
             // only the link in the middle is foreign. lchown changes the link itself, where chown
             // would follow it and give precious.rc away.
             fs::create_symlink(precious, at / "hop");
             EXPECT_EQ(::lchown((at / "hop").c_str(), kNobody, kNogroup), 0);
             fs::create_symlink(at / "hop", at / "options.arv");
             return at / "options.arv";
         },
         "hop belongs to another user"},
        {"a folder anybody may rewrite, not sticky",
         [&](const fs::path& at) {
             // The mode is 0777 without the sticky bit, so anybody could rename or replace entries
             // in the folder. No options file is made: the folder alone is reason enough.
             fs::permissions(at, fs::perms::all);
             return at / "options.arv";
         },
         "can be written by other users"},
        {"a folder a group of others may rewrite",
         [&](const fs::path& at) {
             // Root still owns the folder; it is the group's write bit in 0775 that lets others
             // in.
             EXPECT_EQ(::chown(at.c_str(), 0, kNogroup), 0);
             fs::permissions(at, static_cast<fs::perms>(0775));
             return at / "options.arv";
         },
         "can be written by other users"},
        {"another user's folder",
         [&](const fs::path& at) {
             // The mode stays 0755, so only the owner can write here, but that owner is somebody
             // else.
             EXPECT_EQ(::chown(at.c_str(), kNobody, kNogroup), 0);
             return at / "options.arv";
         },
         "belongs to another user"},
        {"a shared sticky folder where another user made the program's folder first",
         [&](const fs::path& at) {
             // With the sticky bit, users cannot rename or remove each other's entries, so the
             // shared folder itself passes. The folder made inside it by another user does not.
             fs::permissions(at, static_cast<fs::perms>(01777));
             fs::create_directory(at / "vadodozav");
             EXPECT_EQ(::chown((at / "vadodozav").c_str(), kNobody, kNogroup), 0);
             return at / "vadodozav" / "options.arv";
         },
         "vadodozav belongs to another user"},
        {"another user's file, writable by all, in a shared sticky folder",
         [&](const fs::path& at) {
             // The file is both foreign and writable by all; the message expected is the one about
             // its owner.
             fs::permissions(at, static_cast<fs::perms>(01777));
             writeAll(at / "options.arv", "");
             EXPECT_EQ(::chown((at / "options.arv").c_str(), kNobody, kNogroup), 0);
             fs::permissions(at / "options.arv", static_cast<fs::perms>(0666));
             return at / "options.arv";
         },
         "it belongs to another user"},
        {"the user's own file, writable by a group of others",
         [&](const fs::path& at) {
             // The folder is sound in this case and the next, so the refusal must come from the
             // file's own mode. In 0660 it is the group's write bit that counts.
             writeAll(at / "options.arv", "");
             EXPECT_EQ(::chown((at / "options.arv").c_str(), 0, kNogroup), 0);
             fs::permissions(at / "options.arv", static_cast<fs::perms>(0660));
             return at / "options.arv";
         },
         "it can be written by other users"},
        {"the user's own file, writable by all",
         [&](const fs::path& at) {
             writeAll(at / "options.arv", "");
             fs::permissions(at / "options.arv", static_cast<fs::perms>(0666));
             return at / "options.arv";
         },
         "it can be written by other users"},
        {"a link into a folder anybody may rewrite",
         [&](const fs::path& at) {
             // The link and the folder holding it are the user's own. The fault lies where the
             // link leads, so the folders on the far side have to be checked as well.
             fs::create_directories(at / "open");
             fs::permissions(at / "open", fs::perms::all);
             writeAll(at / "open" / "real.arv", "");
             fs::create_symlink(at / "open" / "real.arv", at / "options.arv");
             return at / "options.arv";
         },
         "open can be written by other users"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const fs::path at = dir / ("case" + std::to_string(round++));
        fs::create_directories(at);
        // Set outright, so that the umask of whoever runs the test cannot alter the starting
        // point.
        fs::permissions(at, static_cast<fs::perms>(0755));

        // Reading: refused at the open.
        const fs::path file = c.arrange(at);
        OptionsFile reading;
        EXPECT_FALSE(reading.open(file)) << c.what;
        EXPECT_NE(reading.error().find(c.reason), std::string::npos) << c.what << ": " << reading.error();

        // Saving: opened while all was sound, refused once it is not.
        const fs::path relative = file.lexically_relative(at);
        // Here relative is "options.arv" or "vadodozav/options.arv". It is worked out from the
        // text of the paths, without following links, and remove_all deletes links rather than
        // their targets, so precious.rc survives the clearing.
        fs::remove_all(at);
        // For most cases the parent is the case folder itself; for the vadodozav case it also
        // makes that folder again, this time as the user's own.
        fs::create_directories((at / relative).parent_path());
        fs::permissions(at, static_cast<fs::perms>(0755));
        OptionsFile saving;
        ASSERT_TRUE(saving.open(at / relative)) << c.what << ": " << saving.error();
        // Whatever stands at the path has to go first, or create_symlink would fail on a name
        // already taken. In the vadodozav case the folder stays: create_directory accepts it and
        // the chown then gives it away.
        fs::remove(at / relative);
        ASSERT_EQ(c.arrange(at), at / relative) << c.what;
        // The successful open must not count for the save: the path has changed since, so write
        // has to look again.
        EXPECT_FALSE(saving.write(someRecord())) << c.what;
        EXPECT_NE(saving.error().find(c.reason), std::string::npos) << c.what << ": " << saving.error();
        EXPECT_EQ(readAll(precious), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'})) << c.what;
    }
}

TEST_F(ForeignOwner, TheUsersOwnPrivateGroupMayWrite)
{
    // As a umask of 002 leaves folders and files: root's group is root's alone.
    fs::permissions(program, static_cast<fs::perms>(0775));
    const fs::path file = program / "options.arv";
    writeAll(file, "");
    fs::permissions(file, static_cast<fs::perms>(0664));
    OptionsFile f;
    ASSERT_TRUE(f.open(file)) << f.error();
    EXPECT_TRUE(f.write(someRecord())) << f.error();

    // A group of the user's name that lists another member is theirs too: seen
    // through a group file of its own, in a mount namespace of its own.
    const fs::path groups = dir / "group";
    // The group root, number 0, now lists daemon as a member, so the same 0664 file and 0775
    // folder that passed above can be written by somebody else.
    writeAll(groups, "root:x:0:daemon\n");
    // A child does this part so that the replaced group file is seen by it alone. It leaves
    // through _exit, which runs no destructors, so the parent's temporary folder is not removed
    // under it. Its status is 0 for the expected refusal, 1 for any other result and 2 when the
    // mounts could not be made.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Making all mounts private comes before the bind mount, which could otherwise spread back
        // to the system's own /etc/group.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(groups.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(2);
        OptionsFile shared;
        if (shared.open(file) || shared.error().find("can be written by other users") == std::string::npos) {
            std::fprintf(stderr, "opened: %s\n", shared.error().c_str());
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to judge, so that fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no mount namespace of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a group with another member was taken for the user's own";
}

TEST_F(ForeignOwner, AnotherUserSwappingLinksInAFolderAnybodyMayRewriteNeverReachesTheUsersFile)
{
    fs::permissions(program, fs::perms::all);
    const fs::path file = program / "options.arv";
    writeAll(file, "");
    // Another user swaps a link to the user's file in and out, as fast as it can.
    const std::string loop = "cd '" + program.string() + "' && while :; do ln -sf '" + precious.string()
        + "' x && mv -f x options.arv; : > y && mv -f y options.arv; done";
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    // The child leads a process group of its own, so the kill of -swapper reaches the shell and
    // the commands it runs. The second kill covers a child that had not yet set up its group.
    if (swapper == 0) {
        ::setpgid(0, 0);
        ::execlp("setpriv", "setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "sh", "-c", loop.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int refused = 0;
    // A new OptionsFile each time makes both the open and the save pass their checks afresh.
    for (int save = 0; save < 500; ++save) {
        OptionsFile f;
        if (!f.open(file) || !f.write(someRecord()))
            ++refused;
    }
    ::kill(-swapper, SIGKILL);
    ::kill(swapper, SIGKILL);
    int status = 0;
    ::waitpid(swapper, &status, 0);
    // All 500 must be refused, not just those that met a link: the folder is open to everybody
    // whichever file stands in it at the moment.
    EXPECT_EQ(refused, 500);
    EXPECT_EQ(readAll(precious), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
}

TEST_F(ForeignOwner, ASaveRemovesOnlyItsOwnLeftoverTemporaries)
{
    const fs::path file = program / "options.arv";
    OptionsFile f;
    ASSERT_TRUE(f.open(file)) << f.error();
    // Only a plain file of the user's own named .options.arv.<digits>.tmp may go. The other
    // entries each miss one condition: the owner, the kind of file, the digits, the base name or
    // the leading dot.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool removed;
    } cases[] = {
        {".options.arv.123.tmp", [](const fs::path& p) { writeAll(p, "left"); }, true},
        {".options.arv.4567.tmp",
         [](const fs::path& p) {
             writeAll(p, "theirs");
             EXPECT_EQ(::chown(p.c_str(), kNobody, kNogroup), 0);
         },
         false},
        {".options.arv.89.tmp", [&](const fs::path& p) { fs::create_symlink(precious, p); }, false},
        {".options.arv.5.tmp", [](const fs::path& p) { fs::create_directory(p); }, false},
        {".options.arv.12x.tmp", [](const fs::path& p) { writeAll(p, "not ours"); }, false},
        {".other.arv.1.tmp", [](const fs::path& p) { writeAll(p, "not ours"); }, false},
        {"options.arv.1.tmp", [](const fs::path& p) { writeAll(p, "not ours"); }, false},
    };
    for (const auto& c : cases)
        c.make(program / c.name);
    // One a save still writes: it holds its lock.
    const fs::path writing = program / ".options.arv.777.tmp";
    writeAll(writing, "busy");
    // A flock belongs to the open file, not to the process, so this descriptor keeps the save out
    // although both run in the same process. It must stay open until the checks are done.
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(f.write(someRecord())) << f.error();
    // symlink_status looks at the link itself. Plain exists would follow it and report on
    // precious.rc instead.
    for (const auto& c : cases)
        EXPECT_EQ(!fs::exists(fs::symlink_status(program / c.name)), c.removed) << c.name;
    // Name and owner fit the pattern for removal; the lock is the only thing that spares this
    // file.
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_EQ(readAll(precious), Bytes({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    ::close(held);
}

}  // namespace
}  // namespace vdz
