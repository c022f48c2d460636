#include "platform/process_launcher.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vdz {

namespace {

void closePipe(int fds[2])
{
    ::close(fds[0]);
    ::close(fds[1]);
}

// Runs in the forked child only: async-signal-safe calls alone.
[[noreturn]] void execChild(const char* program, char* const* argv, int errorPipe, long maxFd)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
        ::sigaction(sig, &byDefault, nullptr);

    // None of our descriptors may live on in the emulator.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (long fd = 3; fd < maxFd; ++fd)
            ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    }
    ::execv(program, argv);
    const int error = errno;
    ssize_t ignored = ::write(errorPipe, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

}  // namespace

std::optional<std::string> ProcessLauncher::startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    // A name without a folder is one PATH did not have; execv would take it
    // relative to the working directory, which a command name never means.
    if (program.find('/') == std::string::npos)
        return std::strerror(ENOENT);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const long maxFd = ::sysconf(_SC_OPEN_MAX);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return std::strerror(errno);

    // Fork twice so the emulator is nobody's child here: nothing to wait for, no zombie.
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        closePipe(errorPipe);
        return std::strerror(error);
    }
    if (middle == 0) {
        ::close(errorPipe[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0)
            execChild(program.c_str(), argv.data(), errorPipe[1], maxFd);
        if (child < 0) {
            const int error = errno;
            ssize_t ignored = ::write(errorPipe[1], &error, sizeof error);
            (void)ignored;
        }
        ::_exit(0);
    }

    ::close(errorPipe[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; otherwise it carries the errno.
    int error = 0;
    ssize_t got;
    while ((got = ::read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (got == static_cast<ssize_t>(sizeof error))
        return std::strerror(error);
    return std::nullopt;
}

}  // namespace vdz
