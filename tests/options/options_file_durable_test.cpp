// Saving the options file so that nothing short of success changes it: faults
// at each step of the save, kills in the middle of it, links and owners.
#include "options/options_file.h"
#include "options/options_format.h"
#include "platform/os/save_steps.h"

#include "file_bytes.h"
#include "ordinary_user.h"
#include "sample_options.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace vdz {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readBytes;
using test::writeBytes;

// A bare number is enough for chown; no account needs to have it. The tests rely on it being
// neither root nor the user who runs them.
constexpr uid_t kStranger = 4242;

// Fails one step of the save with the given errno; the others go to the system.
class FailingSteps final : public SaveSteps {
public:
    enum class Step { Write, SecondWrite, Flush, Rename, FolderFlush };
    FailingSteps(Step step, int error) : step_(step), error_(error) {}

    // For SecondWrite the first call reports a short write, so the save has to come back for the
    // rest and meets the error there: of 400 bytes, 200 are written before the failure. The count
    // runs over the object's whole life, so each case needs a new object.
    ssize_t write(int fd, const void* data, std::size_t size, off_t offset) override
    {
        ++writes_;
        if (step_ == Step::Write || (step_ == Step::SecondWrite && writes_ == 2))
            return fail();
        // Half at a time, so that a second write happens.
        return SaveSteps::write(fd, data, step_ == Step::SecondWrite ? std::max<std::size_t>(size / 2, 1) : size,
                                offset);
    }
    int flush(int fd) override { return step_ == Step::Flush ? fail() : SaveSteps::flush(fd); }
    int rename(int folder, const char* from, const char* to) override
    {
        return step_ == Step::Rename ? fail() : SaveSteps::rename(folder, from, to);
    }
    int flushFolder(int fd) override { return step_ == Step::FolderFlush ? fail() : SaveSteps::flushFolder(fd); }

private:
    // Fails the way a system call does, with -1 and errno set, so the save cannot tell it from a
    // real fault.
    int fail()
    {
        errno = error_;
        return -1;
    }
    Step step_;
    int error_;
    int writes_ = 0;
};

OptionsRecord record(std::string path)
{
    return test::defaultsRecord(std::move(path));
}

// Every name in the folder but the options file (temporaries left behind).
std::vector<std::string> strays(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "options.arv")
            names.push_back(entry.path().filename().string());
    return names;
}

class DurableSave : public ::testing::Test {
protected:
    // An old file longer than the new record: the tail must survive.
    Bytes storeOld()
    {
        // This path has 318 bytes and /NEW/ARVOLINE.EXE has 17, so a new record laid over the old
        // file ends 301 bytes earlier. Those bytes and the four added below must still be there
        // after a save.
        Bytes old = OptionsFormat::overlay({}, record("/OLD/" + std::string(300, 'O') + "/ARVOLINE.EXE"));
        old.insert(old.end(), {'t', 'a', 'i', 'l'});
        writeBytes(file, old);
        return old;
    }
    test::TempDir dir;
    // Only the name is set here. No file exists until a test writes or opens one.
    fs::path file = dir / "options.arv";
};

TEST_F(DurableSave, AFaultAtAnyStepLeavesTheOldFileOrTheNewOneWhole)
{
    using Step = FailingSteps::Step;
    // Before the rename a fault leaves the old file under its name. When the folder flush fails
    // the rename has already happened, so the new content is in place although the save reports an
    // error.
    const struct {
        const char* what;
        Step step;
        int error;
        bool newInPlace;
    } cases[] = {
        {"write", Step::Write, ENOSPC, false},
        {"second write", Step::SecondWrite, EIO, false},
        {"flush", Step::Flush, EIO, false},
        {"rename", Step::Rename, EIO, false},
        {"folder flush", Step::FolderFlush, EIO, true},
    };
    const OptionsRecord next = record("/NEW/ARVOLINE.EXE");
    for (const auto& c : cases) {
        // Stored again for each case, so that one case's outcome is not the next one's starting
        // point.
        const Bytes old = storeOld();
        OptionsFile f;
        ASSERT_TRUE(f.open(file)) << f.error();
        // Set after the open, so that the injected fault strikes during the save.
        f.setSaveSteps(std::make_shared<FailingSteps>(c.step, c.error));
        EXPECT_FALSE(f.write(next)) << c.what;
        // The message must carry the system's own words for the errno that was injected.
        EXPECT_NE(f.error().find(std::strerror(c.error)), std::string::npos) << c.what << ": " << f.error();
        EXPECT_EQ(readBytes(file), c.newInPlace ? OptionsFormat::overlay(old, next) : old) << c.what;
        // A failed save has to remove its temporary file too.
        EXPECT_EQ(strays(dir.path()), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(DurableSave, TheNewFileIsTheRecordThenTheOldTailWithModeAndOwnerKept)
{
    const Bytes old = storeOld();
    // Differs from the 0644 a new file gets, so the mode is right afterwards only if the save
    // carried it over.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Only root can hand the file to a group it does not belong to; for other users the test
    // compares the ids as they are.
    if (root) {
        // Another user's own file is refused; a group of theirs is kept.
        ASSERT_EQ(::chown(file.c_str(), 0, kStranger), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    OptionsFile f;
    ASSERT_TRUE(f.open(file)) << f.error();
    const OptionsRecord next = record("/NEW/ARVOLINE.EXE");
    ASSERT_TRUE(f.write(next)) << f.error();

    EXPECT_EQ(readBytes(file), OptionsFormat::overlay(old, next));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A new inode number shows that another file took over the name and the old one was not
    // overwritten.
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The object holds the new file: a second save works from it.
    ASSERT_TRUE(f.write(record("/THIRD/ARVOLINE.EXE"))) << f.error();
    // Read through the same object without opening the file again.
    EXPECT_EQ(f.readChecked(), record("/THIRD/ARVOLINE.EXE"));
}

TEST_F(DurableSave, AKillAtAnyMomentLeavesOneWholeRecord)
{
    // Paths long enough that a record crosses a page.
    const OptionsRecord a = record("/A/" + std::string(4000, 'A') + "/ARVOLINE.EXE");
    const OptionsRecord b = record("/B/" + std::string(3000, 'B') + "/ARVOLINE.EXE");
    writeBytes(file, OptionsFormat::overlay({}, a));
    // An overlay does not shorten a file, so both results have the same length and wholeB keeps
    // the end of a. The saves alternate between just these two contents: the fixed parts of b end
    // at byte 3068, inside the path of a, which runs to byte 4020 and is rewritten in full by the
    // next save of a.
    const Bytes wholeA = OptionsFormat::overlay(OptionsFormat::overlay({}, a), a);
    const Bytes wholeB = OptionsFormat::overlay(OptionsFormat::overlay({}, a), b);
    // The fixed seed repeats the same series of delays in each run, though where a kill lands
    // still depends on timing.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves b and a in turn until it is killed. It leaves through _exit, so it
            // does not run the clean-up of the test it was forked from.
            for (int i = 0;; ++i) {
                OptionsFile f;
                if (!f.open(file) || !f.write(i % 2 ? a : b))
                    ::_exit(1);
            }
        }
        // Waits 200 to 3199 microseconds, so that the kills fall on different steps of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended through _exit(1) was not ended by the signal, so a failed open or
        // save is not mistaken for a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own";
        const Bytes now = readBytes(file);
        ASSERT_TRUE(now == wholeA || now == wholeB) << "round " << round << ": " << now.size() << " bytes";
    }
    // What the killed saves left behind goes with the next save.
    OptionsFile f;
    ASSERT_TRUE(f.open(file)) << f.error();
    ASSERT_TRUE(f.write(a)) << f.error();
    // Temporaries from up to 40 killed saves may lie here; after one complete save the options
    // file must be alone.
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename(), file.filename()) << "left behind";
}

// What the system is asked, as strace sees it: the new file reaches the disk
// before it takes the old one's name, and the folder holding that name after.
TEST_F(DurableSave, ASaveFlushesTheFileAndThenItsFolder)
{
    writeBytes(file, OptionsFormat::overlay({}, record("/OLD/ARVOLINE.EXE")));
    test::TempDir traceDir;
    const std::string log = (traceDir / "trace").string();
    // The pipe holds the saver back until strace is attached; otherwise the save could be over
    // before anything is traced.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        ::close(go[1]);
        char c = 0;
        // If the parent closes the pipe or dies without sending the byte, the read returns 0 and
        // the child ends instead of saving untraced.
        if (::read(go[0], &c, 1) != 1)
            ::_exit(2);
        OptionsFile f;
        ::_exit(f.open(file) && f.write(record("/NEW/ARVOLINE.EXE")) ? 0 : 1);
    }
    ::close(go[0]);
    const std::string pid = std::to_string(saver);
    std::vector<std::string> args = {"strace", "-qq", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                                     "-o",     log,   "-p", pid};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t tracer = -1;
    // The error number is the return value here, not errno, and is kept for the message below.
    const int spawned = ::posix_spawnp(&tracer, "strace", nullptr, nullptr, argv.data(), environ);
    bool attached = false;
    // Tries for about ten seconds, 1000 times 10 ms. A TracerPid other than 0 in the saver's
    // status means that strace is attached.
    for (int i = 0; spawned == 0 && i < 1000 && !attached; ++i) {
        std::ifstream status("/proc/" + pid + "/status");
        for (std::string line; std::getline(status, line);)
            attached = attached || (line.starts_with("TracerPid:") && line != "TracerPid:\t0");
        if (!attached)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Sent even when strace failed to start or attach, so that the saver finishes and the wait
    // below returns. The assertions about strace come after it for that reason.
    EXPECT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    ASSERT_EQ(spawned, 0) << "strace is needed: " << std::strerror(spawned);
    // strace ends once its process has ended, and after this wait the log is complete.
    ASSERT_EQ(::waitpid(tracer, nullptr, 0), tracer);
    ASSERT_TRUE(attached) << "strace did not attach";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";

    // Each call's descriptors show their paths (-y): fsync(4</tmp/x>) = 0.
    const std::string folder = fs::canonical(dir.path()).string();
    std::vector<std::string> calls;
    std::ifstream trace(log);
    for (std::string line; std::getline(trace, line);)
        calls.push_back(line);
    // Builds a test for a successful flush of a path. Ending the path in a slash matches a file
    // inside the folder; ending it in > matches the folder itself, because that sign closes the
    // path in the trace. The path is copied, since the argument is a temporary.
    const auto flushOf = [](const std::string& path) {
        return [path](const std::string& call) {
            return (call.starts_with("fsync(") || call.starts_with("fdatasync("))
                && call.find("<" + path) != std::string::npos && call.ends_with("= 0");
        };
    };
    const auto rename = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.starts_with("rename") && call.find("options.arv") != std::string::npos && call.ends_with("= 0");
    });
    // The searches below split the calls at this position, so it must exist.
    ASSERT_NE(rename, calls.end()) << "no rename onto options.arv";
    EXPECT_TRUE(std::any_of(calls.begin(), rename, flushOf(folder + "/")))
        << "the new file is not flushed before the rename";
    EXPECT_TRUE(std::any_of(rename, calls.end(), flushOf(folder + ">")))
        << "the folder is not flushed after the rename";
}

TEST_F(DurableSave, ANewFileIsNeverWritableByOthers)
{
    // With no mask the mode is what the open itself asks for. Under a usual mask of 022, a request
    // for 0666 would also show up as 0644.
    const mode_t previous = ::umask(0);
    OptionsFile f;
    // The result is kept and tested later, so that the mask is restored even when the open failed.
    const bool opened = f.open(file);
    ::umask(previous);
    ASSERT_TRUE(opened) << f.error();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_TRUE(f.write(record("/X/ARVOLINE.EXE"))) << f.error();
    // The save puts another file in place, so its mode is checked again.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DurableSave, LinksAreFollowedOnlyWhenTheyAndTheirTargetsAreTheUsers)
{
    const bool root = ::geteuid() == 0;
    const fs::path target = dir / "elsewhere" / "real.arv";
    fs::create_directories(target.parent_path());
    const Bytes targetBytes = {'k', 'e', 'e', 'p'};
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool opens;
        const char* refusal;
    } cases[] = {
        {"dangling", [&] { fs::remove(target); }, false, "a link to a file that does not exist"},
        {"the user's", [&] { writeBytes(target, targetBytes); }, true, nullptr},
        {"a stranger's link",
         [&] {
             // lchown changes the owner of the link itself and leaves its target with the user.
             writeBytes(target, targetBytes);
             ASSERT_EQ(::lchown(file.c_str(), kStranger, kStranger), 0);
         },
         false, "a link that belongs to another user"},
        {"to a stranger's file",
         [&] {
             writeBytes(target, targetBytes);
             // Here chown works on the target, while the link stays the user's.
             ASSERT_EQ(::chown(target.c_str(), kStranger, kStranger), 0);
         },
         false, "a link to a file that belongs to another user"},
    };
    for (const auto& c : cases) {
        if (!root && c.refusal && std::string(c.what).find("stranger") != std::string::npos)
            continue;  // only root can give files away
        // Removing a link does not touch its target, so both go separately. The link is made
        // before arrange() runs because one case changes its owner; until then it may point at
        // nothing.
        fs::remove(file);
        fs::remove(target);
        fs::create_symlink(target, file);
        c.arrange();
        OptionsFile f;
        EXPECT_EQ(f.open(file), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_NE(f.error().find(c.refusal), std::string::npos) << c.what << ": " << f.error();
            // A refused open must leave the target as it was. Where there is no target, both sides
            // are empty and the next check shows that none was created.
            EXPECT_EQ(fs::exists(target) ? readBytes(target) : Bytes{}, fs::exists(target) ? targetBytes : Bytes{})
                << c.what;
            EXPECT_EQ(fs::exists(target), std::string(c.what) != "dangling") << c.what << ": created through the link";
            continue;
        }
        const OptionsRecord next = record("/LINKED/ARVOLINE.EXE");
        ASSERT_TRUE(f.write(next)) << f.error();
        // The save has to replace the file the link leads to; a rename onto the link's own name
        // would have turned it into a plain file.
        EXPECT_TRUE(fs::is_symlink(file)) << "the link itself was replaced";
        EXPECT_EQ(readBytes(target), OptionsFormat::overlay(targetBytes, next));
    }
}

// Root's files are the system's: its link to its file is read by any user,
// though only root may write there.
TEST_F(DurableSave, RootsLinkToRootsFileIsReadByAnOrdinaryUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make root's link";
    const fs::path target = dir / "system" / "real.arv";
    fs::create_directories(target.parent_path());
    const OptionsRecord stored = record("/SYSTEM/ARVOLINE.EXE");
    const Bytes bytes = OptionsFormat::overlay({}, stored);
    writeBytes(target, bytes);
    fs::create_symlink(target, file);
    // Others need search permission on both folders and read permission on the file, or the open
    // would fail for that reason and not test the ownership rule.
    for (const fs::path& path : {dir.path(), target.parent_path(), target})
        fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    test::asOrdinaryUser([&] {
        OptionsFile f;
        ASSERT_TRUE(f.open(file)) << f.error();
        EXPECT_EQ(f.readChecked(), stored);
        // Reading and writing are judged apart: the same open file that could be read refuses the
        // save.
        EXPECT_FALSE(f.write(record("/MINE/ARVOLINE.EXE")));
    });
    EXPECT_EQ(readBytes(target), bytes);
}

TEST_F(DurableSave, ALinkPutInPlaceWhileTheFileIsHeldIsJudgedAtTheSave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    const Bytes old = storeOld();
    const fs::path foreign = dir / "foreign.arv";
    const Bytes foreignBytes = {'m', 'i', 'n', 'e'};
    writeBytes(foreign, foreignBytes);
    ASSERT_EQ(::chown(foreign.c_str(), kStranger, kStranger), 0);
    OptionsFile f;
    // The open sees the user's own plain file. The name is then given to a link to a stranger's
    // file, so the save must look at the name again and not rely on what the open found.
    ASSERT_TRUE(f.open(file));
    fs::remove(file);
    fs::create_symlink(foreign, file);

    // The test runs as root, whom permission bits would not stop, so the refusal must come from
    // the ownership check.
    EXPECT_FALSE(f.write(record("/X/ARVOLINE.EXE")));
    EXPECT_NE(f.error().find("belongs to another user"), std::string::npos) << f.error();
    EXPECT_EQ(readBytes(foreign), foreignBytes);
}

}  // namespace
}  // namespace vdz
