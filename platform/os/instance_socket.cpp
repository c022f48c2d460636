/*
 * Gives a user's processes a Unix socket per display, on which one listens and others hand it a
 * request. socketFor() chooses the path that handOver() and listen() take. handOver() connects,
 * checks the peer's user, sends a length and the request, then waits for a one-byte answer.
 * listen() claims the path under a file lock, and accept() returns only peers of the same user.
 * The sockets made here are non-blocking, so waits go through waitFor() with a deadline. Each
 * InstanceSocket owns its descriptor and closes it when destroyed.
 */
#include "platform/os/instance_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

namespace vdz {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A display name as a file name: its letters kept, anything else as '_'.
std::string fileNameOf(const char* display)
{
    // A null or empty display shares the name "none"; ":0" becomes "_0", and no slash can survive
    // to change the folder.
    std::string name = display && *display ? display : "none";
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            c = '_';
    return name;
}

// The folder must belong to the effective user and give group and others no rights at all: mode
// 0700 passes, 0750 does not.
bool onlyThisUser(const struct stat& status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A socket at the path that belongs to this user, or nothing there.
bool ownSocketOrNothing(const fs::path& path, bool& present)
{
    struct stat status {};
    // lstat looks at the entry itself, so a link is refused even if it leads to a socket. Any
    // failure other than ENOENT also refuses, since what is there stays unknown.
    if (::lstat(path.c_str(), &status) != 0) {
        present = false;
        return errno == ENOENT;
    }
    present = true;
    return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

// The kernel supplies these credentials, so the check does not rest on anything the peer sends.
bool peerIsThisUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::geteuid();
}

bool addressOf(const fs::path& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // A path exactly as long as the field is refused too, to leave room for the closing zero byte,
    // which the cleared address already holds.
    if (path.native().size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return true;
}

// Waits until the descriptor is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // The time left is worked out anew each round, so signals cannot stretch the wait. Less
        // than a whole millisecond rounds down to 0 and counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd wanted{fd, events, 0};
        const int n = ::poll(&wanted, 1, static_cast<int>(left));
        // An error or hang-up also counts as ready; the caller's next send or read finds out
        // which. A poll that timed out goes round again and ends at the deadline check.
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

enum class Connected { Yes, Nobody, Failed };

// Nobody: no socket there, or nobody listens on it.
Connected connectTo(const fs::path& path, Clock::time_point deadline, InstanceSocket& out)
{
    sockaddr_un address{};
    if (!addressOf(path, address))
        return Connected::Failed;
    // Held in a local owner, so every failing return closes it; `out` changes only on success.
    InstanceSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid())
        return Connected::Failed;
    // A full backlog answers EAGAIN at once: the listener is busy, not gone.
    while (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A socket file outlives the process that bound it, and connecting to one without a
        // listener is refused.
        if (errno == ECONNREFUSED || errno == ENOENT)
            return Connected::Nobody;
        if (errno != EAGAIN && errno != EINTR)
            return Connected::Failed;
        if (Clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return Connected::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    out = std::move(socket);
    return Connected::Yes;
}

bool sendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE, which by default ends
        // the process; this way the send just fails.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Puts the length before the request as four bytes, highest first: 258 bytes are announced as 0,
// 0, 1, 2. The stream has no message borders, so the reader needs the length to know where the
// request ends.
std::string frameOf(const std::string& request)
{
    const auto size = static_cast<std::uint32_t>(request.size());
    std::string frame;
    frame.reserve(4 + request.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.push_back(static_cast<char>((size >> shift) & 0xff));
    return frame + request;
}

// Claims the socket with the lock held.
InstanceSocket claim(const fs::path& path, std::string& why)
{
    bool present = false;
    if (!ownSocketOrNothing(path, present)) {
        why = path.string() + " is not a socket of this user's";
        return {};
    }
    if (present) {
        // Someone answers: not ours to take. Nobody does: a catalog that was
        // killed left it.
        InstanceSocket probe;
        switch (connectTo(path, Clock::now() + std::chrono::seconds(1), probe)) {
        case Connected::Yes:
            why = path.string() + " has a catalog listening already";
            return {};
        // Whether anyone listens is unknown here, so the socket file is left in place.
        case Connected::Failed:
            why = path.string() + ": " + std::strerror(errno);
            return {};
        case Connected::Nobody:
            break;
        }
        ::unlink(path.c_str());
    }
    sockaddr_un address{};
    InstanceSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid() || !addressOf(path, address)
        || ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        why = path.string() + ": " + std::strerror(errno);
        return {};
    }
    // Connections are refused until listen(), so the mode is narrowed before anyone can get in.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(socket.fd(), SOMAXCONN) != 0) {
        why = path.string() + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return {};
    }
    return socket;
}

}  // namespace

// Uses the runtime folder when one is named, and fails rather than falling back if that folder is
// unsuitable. Only a null or empty name leads to a folder under the temporary one. On failure
// `why` holds the reason.
std::optional<fs::path> InstanceSocket::socketFor(const char* runtimeDir, const char* tmpDir, const char* display,
                                                  std::string& why)
{
    const std::string socketName = "vadodozav-" + fileNameOf(display) + ".socket";
    struct stat status {};
    if (!runtimeDir || !*runtimeDir) {
        // A folder of this user's own in a shared one: made private, and used
        // only when nobody else made it first or can enter it.
        const fs::path base = tmpDir && tmpDir[0] == '/' ? tmpDir : "/tmp";
        const fs::path own = base / ("vadodozav-" + std::to_string(::geteuid()));
        // An existing folder is no failure yet: its owner and mode are checked below, as mkdir
        // leaves them untouched.
        if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
            why = own.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        // In a shared folder others can create names too, so a link here is looked at itself and
        // then refused as not being a folder.
        if (::lstat(own.c_str(), &status) != 0) {
            why = own.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (!onlyThisUser(status)) {
            why = own.string() + " is not a folder only this user can enter";
            return std::nullopt;
        }
        return own / socketName;
    }
    if (runtimeDir[0] != '/') {
        why = "XDG_RUNTIME_DIR is not an absolute path";
        return std::nullopt;
    }
    if (::stat(runtimeDir, &status) != 0) {
        why = std::string(runtimeDir) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!onlyThisUser(status)) {
        why = std::string(runtimeDir) + " is not a folder only this user can enter";
        return std::nullopt;
    }
    return fs::path(runtimeDir) / socketName;
}

InstanceSocket::~InstanceSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left with -1, so only one object closes the descriptor.
InstanceSocket::InstanceSocket(InstanceSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceSocket& InstanceSocket::operator=(InstanceSocket&& other) noexcept
{
    // Without this test, moving an object onto itself would close the descriptor it keeps.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// True only when the listener answered kTaken. The timeout applies to connecting, sending and
// answering separately, so 500 ms can add up to about 1500.
bool InstanceSocket::handOver(const fs::path& path, const std::string& request, int timeoutMs)
{
    bool present = false;
    if (request.size() > kMaxRequest || !ownSocketOrNothing(path, present) || !present)
        return false;
    const auto step = std::chrono::milliseconds(timeoutMs);
    InstanceSocket peer;
    // The peer's user is checked before a byte of the request is sent.
    if (connectTo(path, Clock::now() + step, peer) != Connected::Yes || !peerIsThisUser(peer.fd()))
        return false;
    if (!sendAll(peer.fd(), frameOf(request), Clock::now() + step))
        return false;
    const Clock::time_point deadline = Clock::now() + step;
    char answer = 0;
    for (;;) {
        const ssize_t n = peer.read(&answer, 1);
        if (n == 1)
            return answer == kTaken;
        // End of stream means the peer closed without answering. With nothing to read yet,
        // waitFor() sleeps until the answer or the deadline.
        if (n == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(peer.fd(), POLLIN, deadline))
            return false;
    }
}

InstanceSocket InstanceSocket::listen(const fs::path& path, std::string& why)
{
    // Two starts at once: one of them decides, the other then hands over.
    const fs::path lockPath = path.string() + ".lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // flock waits here while another start holds the lock; the kernel drops it if that process
    // dies. The lock file stays on disk, because removing it could let two starts lock different
    // files under one name.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        why = lockPath.string() + ": " + std::strerror(errno);
        if (lock >= 0)
            ::close(lock);
        return {};
    }
    InstanceSocket listening = claim(path, why);
    ::close(lock);  // and with it the lock
    return listening;
}

// Returns the next peer of this user with error 0, or an invalid socket with the errno. A peer of
// another user is closed as the loop goes round, as is an interrupted or aborted accept retried.
// On a listener from listen(), EAGAIN means nobody is waiting.
InstanceSocket InstanceSocket::accept(int& error) const
{
    for (;;) {
        InstanceSocket peer(::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.valid()) {
            error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            return {};
        }
        if (peerIsThisUser(peer.fd())) {
            error = 0;
            return peer;
        }
    }
}

// Passes on read()'s own result: 0 at the end of the stream, and -1 with EAGAIN when a
// non-blocking socket has nothing yet.
ssize_t InstanceSocket::read(char* into, std::size_t room) const
{
    return ::read(fd_, into, room);
}

// Never waits: if the byte cannot be sent at once, or the peer has gone, the result is false.
bool InstanceSocket::answer(char byte) const
{
    return ::send(fd_, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

}  // namespace vdz
