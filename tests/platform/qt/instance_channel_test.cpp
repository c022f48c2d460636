/*
 * Checks how a second start of the catalog passes its request to the one already running, over a
 * local socket in the user's runtime folder. The listening channel lives on the test's thread and
 * needs its event loop, while each later start runs on a thread of its own. The tests cover a
 * listening peer, none at all, a dead socket left behind, and files or folders that are not this
 * user's alone.
 */
#include "platform/qt/instance_channel.h"

#include "temp_dir.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace vdz {
namespace {

namespace fs = std::filesystem;

// A private runtime folder, as a session gives each user.
struct RuntimeDir {
    // Must stay before path, whose initialiser uses it.
    test::TempDir dir;
    fs::path path = dir / "run";
    RuntimeDir()
    {
        // The mode is set afterwards because the umask decides what a new folder gets, and
        // socketFor refuses a folder that others may use.
        fs::create_directory(path);
        ::chmod(path.c_str(), 0700);
    }
    // The same folder and display name give the same path on each call, which is how both sides of
    // a test meet.
    fs::path socket() const
    {
        std::string why;
        return *InstanceChannel::socketFor(path.c_str(), "offscreen-:0", why);
    }
};

// A later start, on a thread of its own: its waits would otherwise hold the
// event loop the listening catalog answers on.
bool handOverFromAnotherStart(const fs::path& socket, const QByteArray& request)
{
    // Tells the waiting test that the thread is through. The plain bool beside it is read only
    // after join, so it needs no atomic.
    std::atomic<bool> done = false;
    bool taken = false;
    std::thread start([&] {
        InstanceChannel later(socket, nullptr);
        taken = later.handOver(request, 3000);
        done = true;
    });
    // Waits while handling events, so the listening channel can answer. A join alone would stop
    // the event loop and the hand-over with it. The ten seconds leave room for the three that
    // handOver may take.
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 10000);
    start.join();
    return ended && taken;
}

// What a killed catalog leaves: a socket file nobody listens on.
void leaveDeadSocket(const fs::path& path)
{
    // Binding creates the file, and closing the descriptor does not remove it. As listen is never
    // called, a connection to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A failed ASSERT leaves only this helper, and works only in a function that returns void.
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
    // The request may have arrived while the helper was handling events. The count is looked at
    // first, since wait only notices signals that come later.
    ASSERT_TRUE(requests.count() == 1 || requests.wait(2000));
    EXPECT_EQ(requests.at(0).at(0).toByteArray(), QByteArray("play\n/games/SEA WOLF.GCS"));

    // The socket only this user may use.
    struct stat status {};
    ASSERT_EQ(::lstat(run.socket().c_str(), &status), 0);
    // No permission bit may be set for the group or for others.
    EXPECT_EQ(status.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

// The catalog may wait on events while it takes a request (a message box, a
// bounded wait on the game folder); the later start ends and its socket goes
// meanwhile.
TEST(InstanceChannel, ATakerMayWaitOnEventsWhileTheLaterStartEnds)
{
    RuntimeDir run;
    InstanceChannel first(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(first.listen(why)) << why;
    bool peerGone = false;
    bool taken = false;
    QObject::connect(&first, &InstanceChannel::requested, &first, [&] {
        // The listening side's end of the connection, found as a child of the channel.
        auto* peer = first.findChild<QLocalSocket*>();
        ASSERT_TRUE(peer);
        QEventLoop loop;
        QObject::connect(peer, &QObject::destroyed, &loop, [&] {
            peerGone = true;
            loop.quit();
        });
        // Ends the inner loop after five seconds if the peer is never destroyed, so the test fails
        // instead of hanging.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        taken = true;
    });

    EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "show\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken; }, 10000));
    // The flag taken is set after a timeout too; only this one shows that the socket went while
    // the taker was still waiting.
    EXPECT_TRUE(peerGone);
}

TEST(InstanceChannel, NobodyListeningMeansNoHandOver)
{
    RuntimeDir run;
    EXPECT_FALSE(handOverFromAnotherStart(run.socket(), "show\n"));
}

// The dead file first makes a hand-over fail, then must not keep the next catalog from listening
// at the same path.
TEST(InstanceChannel, AKilledCatalogsSocketIsTakenOver)
{
    RuntimeDir run;
    leaveDeadSocket(run.socket());
    EXPECT_FALSE(handOverFromAnotherStart(run.socket(), "show\n"));

    InstanceChannel next(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(next.listen(why)) << why;
    QSignalSpy requests(&next, &InstanceChannel::requested);
    EXPECT_TRUE(handOverFromAnotherStart(run.socket(), "select\n/g/A.GCS"));
    EXPECT_TRUE(requests.count() == 1 || requests.wait(2000));
}

// The failed attempt to listen must also leave the first channel's socket in place, so a request
// still gets through afterwards.
TEST(InstanceChannel, ACatalogThatListensIsNeverTakenOver)
{
    RuntimeDir run;
    InstanceChannel first(run.socket(), nullptr);
    std::string why;
    ASSERT_TRUE(first.listen(why)) << why;
    InstanceChannel second(run.socket(), nullptr);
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
    // Only the file's owner changes; the folder is still this user's, so the refusal comes from
    // the socket itself.
    ASSERT_EQ(::lchown(run.socket().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(handOverFromAnotherStart(run.socket(), "show\n"));
    InstanceChannel next(run.socket(), nullptr);
    std::string why;
    EXPECT_FALSE(next.listen(why));
    EXPECT_NE(why.find("not a socket of this user's"), std::string::npos) << why;
    EXPECT_TRUE(fs::exists(fs::symlink_status(run.socket())));
}

// The folder must be given as an absolute path, exist, belong to this user and be closed to
// others; a null, relative, missing or shared one gives no socket path.
TEST(InstanceChannel, OnlyARuntimeFolderOfTheUsersOwnIsUsed)
{
    test::TempDir dir;
    std::string why;
    EXPECT_FALSE(InstanceChannel::socketFor(nullptr, ":0", why));
    EXPECT_FALSE(InstanceChannel::socketFor("relative", ":0", why));
    EXPECT_FALSE(InstanceChannel::socketFor((dir / "missing").c_str(), ":0", why));

    fs::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 01777);
    EXPECT_FALSE(InstanceChannel::socketFor((dir / "shared").c_str(), ":0", why));
    EXPECT_NE(why.find("only this user"), std::string::npos) << why;

    fs::create_directory(dir / "own");
    ::chmod((dir / "own").c_str(), 0700);
    const std::optional<fs::path> socket = InstanceChannel::socketFor((dir / "own").c_str(), "xcb-:1/../x", why);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->parent_path(), dir / "own");  // a display name never leads out of the folder
    // Only root can give the folder away. Its mode is still 0700, so this refusal rests on the
    // owner alone.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir / "own").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(InstanceChannel::socketFor((dir / "own").c_str(), ":0", why));
    }
}

}  // namespace
}  // namespace vdz
