#include "platform/os/session_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace vdz {

namespace {

// The state letter and the session of /proc/<pid>/stat; the name in
// parentheses may hold anything, so the fields are counted after its end.
bool readStat(pid_t pid, char& state, pid_t& session)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[1024];
    ssize_t got;
    while ((got = ::read(fd, text, sizeof text - 1)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (got <= 0)
        return false;
    const std::string stat(text, static_cast<std::size_t>(got));
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    // ") S ppid pgrp session ..."
    state = stat[close + 2];
    const char* p = stat.c_str() + close + 3;
    char* end = nullptr;
    for (int field = 0; field < 3; ++field) {
        const long value = std::strtol(p, &end, 10);
        if (end == p)
            return false;
        if (field == 2)
            session = static_cast<pid_t>(value);
        p = end;
    }
    return true;
}

}  // namespace

pid_t SessionProcesses::sessionOf(pid_t pid)
{
    char state = 0;
    pid_t session = -1;
    if (!readStat(pid, state, session) || state == 'Z' || state == 'X')
        return -1;
    return session;
}

std::vector<pid_t> SessionProcesses::members(pid_t session)
{
    std::vector<pid_t> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        if (sessionOf(static_cast<pid_t>(pid)) == session)
            found.push_back(static_cast<pid_t>(pid));
    }
    return found;
}

int SessionProcesses::open(pid_t pid, pid_t session)
{
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return -1;
    // Asked again once the pidfd holds it: the number may have passed to
    // another process between the listing and the open.
    if (sessionOf(pid) != session) {
        ::close(pidfd);
        return -1;
    }
    return pidfd;
}

bool SessionProcesses::signal(int pidfd, Signal sig)
{
    const int number = sig == Signal::Terminate ? SIGTERM : SIGKILL;
    return ::syscall(SYS_pidfd_send_signal, pidfd, number, nullptr, 0) == 0;
}

void SessionProcesses::killGroup(pid_t leader)
{
    ::kill(-leader, SIGKILL);
}

}  // namespace vdz
