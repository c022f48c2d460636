/*
 * Runs the stalling file system as a child process and talks to it over two pipes, one for
 * commands and one for its answers. The constructor forks it and polls until the mount shows in
 * the kernel's table; a reader thread collects the answers in lines_ under mutex_ and signals
 * changed_, on which command() and stalled() wait. A watchdog thread can send a late release. The
 * destructor ends the watchdog, then the child and its mount, then the reader.
 */
#include "stall_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace vdz::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Whether something is mounted at exactly that path, from the kernel's table
// (asking the mount point itself could wait on it).
bool isMountPoint(const fs::path& path)
{
    std::ifstream table("/proc/self/mounts");
    std::string device, where;
    std::string rest;
    while (table >> device >> where && std::getline(table, rest)) {
        if (where == path.string())
            return true;
    }
    return false;
}

}  // namespace

StallMount::StallMount(const fs::path& backing, const fs::path& mountPoint) : mountPoint_(mountPoint)
{
    int in[2];
    int out[2];
    // Close-on-exec leaves the child only the copies on 0 and 1, which dup2 makes without the
    // flag. If it kept the write end of its own input, it would never see that input end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        why_ = std::strerror(errno);
        return;
    }
    daemon_ = ::fork();
    if (daemon_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execl(VDZ_STALL_FS, VDZ_STALL_FS, backing.c_str(), mountPoint.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toDaemon_ = in[1];
    const int fromDaemon = out[0];
    if (daemon_ < 0) {
        why_ = std::strerror(errno);
        ::close(fromDaemon);
        return;
    }
    reader_ = std::thread([this, fromDaemon] {
        std::string pending;
        char buffer[256];
        ssize_t got;
        while ((got = ::read(fromDaemon, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            pending.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            // A read can end inside a line: "ok", a newline and "stal" give the line "ok" and
            // leave "stal" pending for the next read.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::lock_guard lock(mutex_);
                lines_.push_back(pending.substr(0, end));
                changed_.notify_all();
            }
        }
        ::close(fromDaemon);
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!isMountPoint(mountPoint) && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
            daemon_ = -1;
            why_ = "stall_fs ended before mounting";
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
    mounted_ = isMountPoint(mountPoint);
    if (!mounted_)
        why_ = "stall_fs did not mount within ten seconds";
}

StallMount::~StallMount()
{
    {
        const std::lock_guard lock(mutex_);
        watchdogArmed_ = false;
        changed_.notify_all();
    }
    // Joined before unmount(), which closes the pipe the watchdog writes to; the reader comes
    // last, as its loop ends only once the child's output is closed.
    if (watchdog_.joinable())
        watchdog_.join();
    unmount();
    if (reader_.joinable())
        reader_.join();
}

void StallMount::unmount()
{
    if (toDaemon_ >= 0) {
        write("release");
        // The end of its input unmounts it and ends it.
        ::close(toDaemon_);
        toDaemon_ = -1;
    }
    if (daemon_ > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (::waitpid(daemon_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                // Killing it aborts every call still waiting on it.
                ::kill(daemon_, SIGKILL);
                ::waitpid(daemon_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        daemon_ = -1;
    }
    // The table entry can outlast the process, so it gets its own five seconds before a lazy
    // detach.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (isMountPoint(mountPoint_) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    if (isMountPoint(mountPoint_))
        ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

void StallMount::write(const std::string& line)
{
    const std::lock_guard lock(writeMutex_);
    if (toDaemon_ < 0)
        return;
    const std::string text = line + "\n";
    ssize_t ignored = ::write(toDaemon_, text.data(), text.size());
    (void)ignored;
}

bool StallMount::waitForLine(const std::string& prefix, std::size_t& seen, std::chrono::milliseconds bound)
{
    std::unique_lock lock(mutex_);
    auto count = [&] {
        std::size_t n = 0;
        for (const std::string& line : lines_)
            n += line.rfind(prefix, 0) == 0;
        return n;
    };
    // Lines are kept, so one that came before this call counts too. A success takes in all matches
    // so far: with seen at 1 and three matching lines, seen becomes 3 and the next call waits for
    // a fourth.
    if (!changed_.wait_for(lock, bound, [&] { return count() > seen; }))
        return false;
    seen = count();
    return true;
}

void StallMount::command(const std::string& line)
{
    write(line);
    // The daemon says ok after it has changed its state, so a stall is in force on return, unless
    // the five seconds ran out.
    waitForLine("ok", okSeen_, 5000ms);
}

bool StallMount::stalled(std::chrono::milliseconds bound)
{
    return waitForLine("stalled", stallsSeen_, bound);
}

void StallMount::releaseAfter(std::chrono::milliseconds after)
{
    {
        const std::lock_guard lock(mutex_);
        watchdogArmed_ = true;
    }
    // The thread stays joinable until the destructor, so a later call starts no second one and the
    // first delay stands.
    if (watchdog_.joinable())
        return;
    watchdog_ = std::thread([this, after] {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, after, [&] { return !watchdogArmed_; })) {
            lock.unlock();
            write("release");
        }
    });
}

}  // namespace vdz::test
