/*
 * Covers the channel by which a later start hands its request to the catalog already running, over
 * a Unix socket in a folder only the user can enter. A request travels as a four-byte length,
 * highest byte first, and its bytes; the reply is "1" for taken or "0" for refused, and then the
 * connection closes. The listening side answers from its event loop, so a test that listens on its
 * own thread sends from another thread or process and waits with qWaitFor. The later tests speak
 * the protocol through raw descriptors, to send what a proper client would not.
 */
#include "platform/qt/instance_channel.h"

#include "temp_dir.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// A private runtime folder, as a session gives each user.
struct RuntimeDir {
    // Must stay declared before path, whose initialiser uses it.
    test::TempDir dir;
    fs::path path = dir / "run";
    RuntimeDir()
    {
        // The mode is set apart from the making, as the umask decides what create_directory
        // leaves; socketFor refuses a folder with rights for group or others.
        fs::create_directory(path);
        ::chmod(path.c_str(), 0700);
    }
    // The same arguments give the same path on every call, which is how the separate channels of a
    // test meet.
    fs::path socket() const
    {
        std::string why;
        return *InstanceChannel::socketFor(path.c_str(), nullptr, "offscreen-:0", why);
    }
};

// A later start, on a thread of its own: its waits would otherwise hold the
// event loop the listening catalog answers on.
bool handOverFromAnotherStart(const fs::path& socket, const QByteArray& request)
{
    std::atomic<bool> done = false;
    // Plain, unlike done, because it is read only after the join.
    bool taken = false;
    std::thread start([&] {
        InstanceChannel later(socket, nullptr);
        taken = later.handOver(request, 3000);
        done = true;
    });
    // Processes events while waiting, so a channel listening on this thread can accept and reply.
    // Joining straight away would block it, and the hand-over would run out of time.
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 10000);
    // Joined even when the wait above failed: destroying a thread that is still joinable ends the
    // whole program.
    start.join();
    return ended && taken;
}

// What a killed catalog leaves: a socket file nobody listens on.
void leaveDeadSocket(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the address was zeroed, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // bind() creates the socket file and close() does not remove it. As listen() is never called,
    // a connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
    ASSERT_TRUE(fs::exists(path));
}

TEST(InstanceChannel, ASecondStartHandsItsRequestToTheFirst)
{
    RuntimeDir run;
    InstanceChannel first(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(first.listen(why)) << why;
    QSignalSpy requests(&first, &InstanceChannel::requested);

    EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "play\n/games/SEA WOLF.GCS"));
    // The request may have come in while the helper ran events, and wait() would then look for
    // another one, so the count is asked first.
    ASSERT_TRUE(requests.count() == 1 || requests.wait(2000));
    EXPECT_EQ(requests.at(0).at(0).toByteArray(), QByteArray("play\n/games/SEA WOLF.GCS"));

    // The socket only this user may use.
    struct stat status {};
    ASSERT_EQ(::lstat(run.socket().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

// The catalog may wait on events while it takes a request (a message box, a
// bounded wait on the game folder); the later start ends meanwhile, and the
// channel goes on answering.
TEST(InstanceChannel, ATakerMayWaitOnEventsWhileTheLaterStartEnds)
{
    RuntimeDir run;
    InstanceChannel first(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(first.listen(why)) << why;
    std::atomic<bool> laterEnded = false;
    bool endedWhileTaking = false;
    int taken = 0;
    // The slot runs on this thread inside the channel's own signal, so the wait in it is an event
    // loop nested in the channel's work.
    QObject::connect(&first, &InstanceChannel::requested, &first, [&] {
        // Only the first request waits: taken is 0 then and becomes 1. The request at the end of
        // the test returns here.
        if (taken++ > 0)
            return;
        // True only if the later start got its reply and ended while this slot was still running,
        // so the reply may not depend on the slot returning.
        endedWhileTaking = QTest::qWaitFor([&] { return laterEnded.load(); }, 5000);
    });

    std::thread later([&] {
        InstanceChannel start(run.socket(), nullptr);
        EXPECT_TRUE(start.handOver("show\n", 3000));
        laterEnded = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken == 1 && laterEnded.load(); }, 10000));
    later.join();
    EXPECT_TRUE(endedWhileTaking);
    // The peer closed its end during the nested wait and must be forgotten all the same.
    EXPECT_EQ(first.peerCount(), 0u);
    EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "show\n"));
}

TEST(InstanceChannel, NobodyListeningMeansNoHandOver)
{
    RuntimeDir run;
    // No socket file exists at all here; the next test has a file with no listener behind it.
    EXPECT_FALSE(handOverFromAnotherStart(run.socket(), "show\n"));
}

TEST(InstanceChannel, AKilledCatalogsSocketIsTakenOver)
{
    RuntimeDir run;
    leaveDeadSocket(run.socket());
    EXPECT_FALSE(handOverFromAnotherStart(run.socket(), "show\n"));

    InstanceChannel next(run.socket(), nullptr);
    std::string why;
    // A plain bind() on a path that exists fails with EADDRINUSE, so success means the leftover
    // file was replaced.
    ASSERT_TRUE(next.listen(why)) << why;
    QSignalSpy requests(&next, &InstanceChannel::requested);
    EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "select\n/g/A.GCS"));
    EXPECT_TRUE(requests.count() == 1 || requests.wait(2000));
}

TEST(InstanceChannel, ACatalogThatListensIsNeverTakenOver)
{
    RuntimeDir run;
    InstanceChannel first(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(first.listen(why)) << why;
    InstanceChannel second(run.socket(), nullptr);
    // The file alone must not decide this: the test above shows that an unused one is replaced, so
    // listen() has to tell a live listener from a dead file.
    EXPECT_FALSE(second.listen(why));
    // The first still answers.
    QSignalSpy requests(&first, &InstanceChannel::requested);
    EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "show\n"));
}

// Another user's socket is neither spoken to nor removed.
TEST(InstanceChannel, ASocketOfAnotherUserIsLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a file of another user needs root";
    RuntimeDir run;
    leaveDeadSocket(run.socket());
    // The test runs as root here, so another id makes the file a stranger's. lchown changes the
    // entry itself and would not follow a link.
    ASSERT_EQ(::lchown(run.socket().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(handOverFromAnotherStart(run.socket(), "show\n"));
    InstanceChannel next(run.socket(), nullptr);
    std::string why;
    EXPECT_FALSE(next.listen(why));
    EXPECT_NE(why.find("not a socket of this user's"), std::string::npos) << why;
    // Asked after both the hand-over and the listen, as either might have removed the file.
    EXPECT_TRUE(fs::exists(fs::symlink_status(run.socket())));
}

TEST(InstanceChannel, OnlyARuntimeFolderOfTheUsersOwnIsUsed)
{
    test::TempDir dir;
    std::string why;
    EXPECT_FALSE(InstanceChannel::socketFor("relative", nullptr, ":0", why));
    EXPECT_FALSE(InstanceChannel::socketFor((dir / "missing").c_str(), nullptr, ":0", why));

    const struct {
        const char* name;
        // Each mode keeps the owner's full rights and adds something for others: 0701 adds only
        // the right to enter, and that is already too much.
        mode_t mode;
    } refused[] = {{"shared", 01777}, {"group-readable", 0750}, {"group-writable", 0770}, {"others-enter", 0701}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The mode is set with chmod because the umask would cut it: under 022, a folder asked for
        // with 0770 would come out as 0750 and test the wrong case.
        fs::create_directory(dir / c.name);
        ::chmod((dir / c.name).c_str(), c.mode);
        EXPECT_FALSE(InstanceChannel::socketFor((dir / c.name).c_str(), nullptr, ":0", why));
        EXPECT_NE(why.find("only this user"), std::string::npos) << why;
    }

    fs::create_directory(dir / "own");
    ::chmod((dir / "own").c_str(), 0700);
    // Put into a path as it stands, the slash and dots of this display name would lead to another
    // folder.
    const std::optional<fs::path> socket =
        InstanceChannel::socketFor((dir / "own").c_str(), nullptr, "xcb-:1/../x", why);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->parent_path(), dir / "own");  // a display name never leads out of the folder
    if (::geteuid() == 0) {
        // The mode is still 0700, so the owner is the only ground left for a refusal.
        ASSERT_EQ(::chown((dir / "own").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(InstanceChannel::socketFor((dir / "own").c_str(), nullptr, ":0", why));
    }
}

// Without a runtime folder (su, cron, some display managers) the catalog
// still meets its later starts: in a folder of the user's own that it makes
// under the temporary folder, and only when nobody else could have made it.
TEST(InstanceChannel, WithoutARuntimeFolderAFolderOfTheUsersOwnIsMade)
{
    test::TempDir tmp;
    // The user's id is part of the name, so users who share a temporary folder do not meet in one.
    const fs::path own = tmp / ("vadodozav-" + std::to_string(::geteuid()));
    std::string why;
    // An empty variable counts as an unset one. The second round also finds the folder made by the
    // first and must accept it.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const std::optional<fs::path> socket = InstanceChannel::socketFor(unset, tmp.path().c_str(), ":0", why);
        ASSERT_TRUE(socket) << why;
        EXPECT_EQ(socket->parent_path(), own);
        struct stat status {};
        ASSERT_EQ(::lstat(own.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // The mask takes in the set-id and sticky bits too, so the mode must be exactly 0700.
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }

    // One start listens there, the next hands over to it.
    InstanceChannel first(*InstanceChannel::socketFor(nullptr, tmp.path().c_str(), ":0", why), nullptr);
    ASSERT_TRUE(first.listen(why)) << why;
    QSignalSpy requests(&first, &InstanceChannel::requested);
    EXPECT_TRUE(handOverFromAnotherStart(*InstanceChannel::socketFor(nullptr, tmp.path().c_str(), ":0", why),
                                         "select\n/g/A.GCS"));
    EXPECT_TRUE(requests.count() == 1 || requests.wait(2000));

    // What someone else could have made or could enter is not used.
    test::TempDir other;
    const fs::path theirs = other / ("vadodozav-" + std::to_string(::geteuid()));
    fs::create_directory(other / "elsewhere");
    ::chmod((other / "elsewhere").c_str(), 0700);
    // The link leads to a folder that is the user's own with mode 0700, so only its being a link
    // can cause the refusal.
    fs::create_directory_symlink(other / "elsewhere", theirs);
    EXPECT_FALSE(InstanceChannel::socketFor(nullptr, other.path().c_str(), ":0", why));
    // Removes the link and not the folder behind it, which makes room for a real folder of that
    // name.
    fs::remove(theirs);
    // Now the owner is right and the mode too wide; such a folder is refused, not narrowed and
    // used.
    fs::create_directory(theirs);
    ::chmod(theirs.c_str(), 0755);
    EXPECT_FALSE(InstanceChannel::socketFor(nullptr, other.path().c_str(), ":0", why));
    EXPECT_NE(why.find("only this user"), std::string::npos) << why;
    ::chmod(theirs.c_str(), 0700);
    if (::geteuid() == 0) {
        // The mode is back at 0700, so this refusal rests on the owner alone.
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(InstanceChannel::socketFor(nullptr, other.path().c_str(), ":0", why));
    }
}

// A peer's raw end of the socket, as a hostile program would hold it.
int connectRaw(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Gives -1 both when no socket could be made and when the connection failed, so callers that
    // keep the result check it before closing.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The length is given apart from the bytes so that a test can announce more than it sends.
// frameOf(5, "show\n") gives 00 00 00 05 and then the five characters.
std::string frameOf(std::uint32_t size, const std::string& bytes)
{
    std::string frame;
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<char>((size >> shift) & 0xff));
    return frame + bytes;
}

// What comes back before the channel closes its end (or `waitMs` passes).
std::string answerOf(int fd, int waitMs)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Worked out anew for each byte, so waitMs bounds the whole answer and a slow trickle
        // cannot stretch it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wanted{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wanted, 1, static_cast<int>(left.count())) <= 0)
            return got + "<open>";
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        // A reset connection counts as closed, just as an orderly end does. A reply of "1"
        // followed by the end reads as "1<closed>".
        if (n <= 0)
            return got + "<closed>";
        got += c;
    }
}

// A hostile peer on a thread of its own, from its first byte to what it was
// answered; the window's thread goes on meanwhile.
struct Hostile {
    // Also steers the checks: a text that ends in "is taken" marks a case whose request must
    // arrive.
    const char* what;
    // Runs on the peer's thread and leaves its descriptors in the second argument instead of
    // closing them, so the peers stay connected while a later start is tried.
    std::function<std::vector<std::string>(const fs::path&, std::vector<int>&)> act;
    std::vector<std::string> answers;
};

TEST(InstanceChannel, HostilePeersNeverHoldTheWindowNorStopTheChannel)
{
    const auto send = [](int fd, const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test program. A partial send counts as a failure too.
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    };
    const std::string atTheCap(InstanceSocket::kMaxRequest, 'x');
    const Hostile cases[] = {
        {"garbage: text where the length goes",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             // The channel reads "GET " as the length, bytes 47 45 54 20, which is 1195725856 and
             // far past the cap.
             send(held.back(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n");
             return std::vector<std::string>{answerOf(held.back(), 5000)};
         },
         {"0<closed>"}},
        {"silence",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             // Nothing is sent, so the channel has to close by itself within the 5 s; no "0"
             // comes, as there was no request to refuse.
             return std::vector<std::string>{answerOf(held.back(), 5000)};
         },
         {"<closed>"}},
        {"half a length, then silence",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             // The size is given because a string made from the literal alone would end at its
             // first zero byte and be empty.
             send(held.back(), std::string("\0\0", 2));
             return std::vector<std::string>{answerOf(held.back(), 5000)};
         },
         {"<closed>"}},
        {"a request cut short",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             // Announces 100 bytes and sends 8, so the request never becomes whole.
             send(held.back(), frameOf(100, "play\n/g/"));
             return std::vector<std::string>{answerOf(held.back(), 5000)};
         },
         {"<closed>"}},
        {"a huge request: refused after its length",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             const std::string chunk(1 << 20, 'x');
             std::size_t sent = 0;
             send(held.back(), frameOf(100u << 20, ""));
             // Sends on until the channel closes its end and a send fails. Stopping short of the
             // 104857600 bytes announced shows that the length alone led to the refusal.
             while (sent < (100u << 20) && send(held.back(), chunk))
                 sent += chunk.size();
             return std::vector<std::string>{answerOf(held.back(), 5000), sent < (100u << 20) ? "cut" : "read whole"};
         },
         {"0<closed>", "cut"}},
        {"one byte past the cap",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             send(held.back(), frameOf(InstanceSocket::kMaxRequest + 1, atTheCap + "x"));
             return std::vector<std::string>{answerOf(held.back(), 5000)};
         },
         {"0<closed>"}},
        {"a request at the cap is taken",
         [&](const fs::path& path, std::vector<int>& held) {
             held.push_back(connectRaw(path));
             // The cap itself is still allowed; with the case before it, this pins the limit to
             // the byte.
             send(held.back(), frameOf(InstanceSocket::kMaxRequest, atTheCap));
             return std::vector<std::string>{answerOf(held.back(), 5000)};
         },
         {"1<closed>"}},
        {"many at once, all silent: the newest stay",
         [&](const fs::path& path, std::vector<int>& held) {
             for (int i = 0; i < 60; ++i)
                 held.push_back(connectRaw(path));
             // The first connection is the oldest, so it is the one that must have been closed.
             std::vector<std::string> answers{answerOf(held.front(), 5000)};
             return answers;
         },
         {"<closed>"}},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder and a channel for each case, so the counts of requests and peers start from
        // nothing.
        RuntimeDir run;
        InstanceChannel first(run.socket(), nullptr);
        std::string why;
        ASSERT_TRUE(first.listen(why)) << why;
        QSignalSpy requests(&first, &InstanceChannel::requested);

        // The window's thread: a tick every 10 ms, and the longest gap seen.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer tick;
        // restart() gives the milliseconds since the last tick and begins again. The timer fires
        // only when this thread gets to its events, so anything that holds the thread shows as a
        // long gap.
        QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        sinceTick.start();
        tick.start(10);

        std::vector<int> held;
        std::vector<std::string> answers;
        std::atomic<bool> done = false;
        std::thread peer([&] {
            answers = c.act(run.socket(), held);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
        // The answers and descriptors are written on the peer's thread without a lock; the join
        // makes them ready to be read here.
        peer.join();
        EXPECT_EQ(answers, c.answers);
        EXPECT_LE(first.peerCount(), InstanceChannel::kPeers);

        // A later start is still answered, the hostile peers still connected.
        EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "select\n/g/A.GCS"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !requests.isEmpty() && requests.last().at(0).toByteArray() == "select\n/g/A.GCS"; }, 2000));
        const bool taken = std::string(c.what).ends_with("is taken");
        // The later start always adds one request. Only the case at the cap adds another, so a
        // refused or unfinished one must not have been signalled.
        EXPECT_EQ(requests.count(), taken ? 2 : 1);
        if (taken) {
            EXPECT_EQ(requests.first().at(0).toByteArray().size(), static_cast<qsizetype>(InstanceSocket::kMaxRequest));
        }
        EXPECT_LT(longestGap, 1000) << "the window's thread waited";
        for (int fd : held)
            if (fd >= 0)
                ::close(fd);
        // With the descriptors closed, the channel must notice each end and forget its peer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return first.peerCount() == 0; }, 5000));
    }
}

// A request from another user (a privileged program's, say) is neither taken
// nor answered, even where the socket could be reached.
TEST(InstanceChannel, APeerOfAnotherUserIsNotListenedTo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a peer of another user needs root";
    RuntimeDir run;
    InstanceChannel first(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(first.listen(why)) << why;
    QSignalSpy requests(&first, &InstanceChannel::requested);
    // Kept before the modes are widened: once the folder is 0711, socketFor would refuse it and
    // give no path.
    const fs::path socket = run.socket();
    // These three calls open the way for every user: the right to enter both folders, and to write
    // to the socket, which connect() needs. What is left to stop the peer is the channel's own
    // check of who it is.
    ASSERT_EQ(::chmod(run.dir.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(run.path.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(socket.c_str(), 0666), 0);

    int answered[2];
    ASSERT_EQ(::pipe(answered), 0);
    // Output still in the buffers would otherwise be copied into the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(answered[0]);
        // The user id goes last, since without root the groups could no longer be changed. The
        // saved ids are set as well, so the child cannot return to root.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(2);
        const int fd = connectRaw(socket);
        if (fd < 0)
            ::_exit(3);
        const std::string frame = frameOf(5, "show\n");
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
            ::_exit(4);
        const std::string answer = answerOf(fd, 3000);
        if (::write(answered[1], answer.data(), answer.size()) < 0)
            ::_exit(5);
        ::_exit(0);
    }
    ::close(answered[1]);
    int status = -1;
    // Events have to run while the child lives, as the channel answers on this thread; WNOHANG
    // keeps waitpid from blocking them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    char answer[32] = {};
    // The answer is a few bytes and waits in the pipe's buffer, so it can be read after the child
    // has ended.
    const ssize_t n = ::read(answered[0], answer, sizeof answer - 1);
    ::close(answered[0]);
    // The connection is closed without even a "0"; that reply is for requests that were listened
    // to.
    EXPECT_EQ(std::string(answer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "<closed>");
    QTest::qWait(100);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_TRUE(handOverFromAnotherStart(socket, "show\n"));
}

// A catalog at its descriptor limit (a child of this test with a low one)
// flooded with connections: its listening socket stays, and a later start is
// still answered, during the flood and after it.
TEST(InstanceChannel, AtTheDescriptorLimitTheChannelStaysAndAnswers)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks open a pipe to read memory; without a
    // descriptor to spare they report objects that are whole as broken.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    RuntimeDir run;
    const fs::path socket = run.socket();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Made after the fork, so the channel and the events that serve it belong to the child
        // alone.
        InstanceChannel channel(socket, nullptr);
        std::string why;
        if (!channel.listen(why))
            ::_exit(2);
        int open = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            (void)entry;
            ++open;
        }
        // Room for two peers beyond what is open now.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // The limit is one more than the highest descriptor number allowed: with 12 counted it
        // becomes 14, and numbers may go up to 13. Descriptors already open are not affected.
        limit.rlim_cur = static_cast<rlim_t>(open + 2);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            ::_exit(3);
        std::vector<QByteArray> got;
        QEventLoop loop;
        QObject::connect(&channel, &InstanceChannel::requested, &loop, [&](const QByteArray& request) {
            got.push_back(request);
            if (request == "quit")
                loop.quit();
        });
        // Ends the child if "quit" never arrives; the list is then incomplete and the exit code is
        // 1.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // Sent only once the channel listens and the limit holds, so the flood cannot start too
        // early.
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(4);
        loop.exec();
        ::_exit(got == std::vector<QByteArray>{"show\n", "select\n/g/A.GCS", "quit"} ? 0 : 1);
    }
    ::close(ready[1]);
    char r = 0;
    pollfd wanted{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wanted, 1, 10000), 1);
    // The parent has closed its own writing end, so a child that failed earlier shows here as an
    // end of file, a read of 0, and not as a hang.
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);

    std::vector<int> flood;
    for (int i = 0; i < 300; ++i)
        flood.push_back(connectRaw(socket));
    // Called straight from this thread, unlike in the other tests: the listener runs its events in
    // another process, so blocking here does not hold it up.
    EXPECT_TRUE(InstanceSocket::handOver(socket, "show\n", 3000));
    EXPECT_TRUE(InstanceSocket::handOver(socket, "select\n/g/A.GCS", 3000));
    for (int fd : flood)
        if (fd >= 0)
            ::close(fd);
    EXPECT_TRUE(InstanceSocket::handOver(socket, "quit", 3000));

    int status = -1;
    // Longer than the child's own 30 s, so a child that gives up by itself is still seen to exit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (::waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // The killed child has been waited for, so none is left behind; its status tells of a
            // signal, and the check below fails.
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace vdz
