#include "platform/process_launcher.h"

#include "platform/wine_fallback.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace vdz {

namespace {

// What the child reports through the pipe when it cannot go on.
struct ChildFailure {
    enum Step : int { ChangeDirectory, Program, Wine, Fork } step;
    int error;
};

void report(int errorPipe, ChildFailure failure)
{
    ssize_t ignored = ::write(errorPipe, &failure, sizeof failure);
    (void)ignored;
}

// Everything the child needs, made before the fork.
struct ChildPlan {
    const char* program;
    char* const* argv;
    const char* workingDirectory;  // null: inherited
    const char* wine;              // null: no Windows program, or none to start
    char* const* wineArgv;
    char* const* wineEnvironment;
};

std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

void closePipe(int fds[2])
{
    ::close(fds[0]);
    ::close(fds[1]);
}

// Runs in the forked child only: async-signal-safe calls alone.
[[noreturn]] void execChild(const ChildPlan& plan, int errorPipe, long maxFd)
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
    if (plan.workingDirectory && ::chdir(plan.workingDirectory) != 0) {
        report(errorPipe, {ChildFailure::ChangeDirectory, errno});
        ::_exit(127);
    }
    ::execv(plan.program, plan.argv);
    const int error = errno;
    if (plan.wine && WineFallback::isRefusal(error)) {
        ::execve(plan.wine, plan.wineArgv, plan.wineEnvironment);
        report(errorPipe, {ChildFailure::Wine, errno});
    } else {
        report(errorPipe, {ChildFailure::Program, error});
    }
    ::_exit(127);
}

}  // namespace

std::optional<std::string> ProcessLauncher::startDetached(const std::string& program,
                                                          const std::vector<std::string>& arguments,
                                                          const std::string& workingDirectory)
{
    // A name without a folder is one PATH did not have; execv would take it
    // relative to the working directory, which a command name never means.
    if (program.find('/') == std::string::npos)
        return std::strerror(ENOENT);
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    // The child changes folder first: a relative program name would no longer hold.
    if (!workingDirectory.empty()) {
        std::error_code ec;
        argvText.front() = std::filesystem::absolute(program, ec).string();
    }
    std::vector<char*> argv = pointersTo(argvText);

    // Where the kernel refuses a Windows program: [wine, program, arguments...].
    const WineFallback fallback = WineFallback::prepare(argvText.front());
    std::vector<std::string> wineArguments;
    std::vector<std::string> wineEnvironment;
    if (!fallback.wine().empty()) {
        wineArguments.push_back(fallback.wine());
        wineArguments.insert(wineArguments.end(), argvText.begin(), argvText.end());
        for (char** entry = environ; *entry; ++entry) {
            if (!fallback.needsUtf8Locale() || std::strncmp(*entry, "LC_CTYPE=", 9) != 0)
                wineEnvironment.emplace_back(*entry);
        }
        if (fallback.needsUtf8Locale())
            wineEnvironment.emplace_back("LC_CTYPE=C.UTF-8");
    }
    std::vector<char*> wineArgv = pointersTo(wineArguments);
    std::vector<char*> wineEnvp = pointersTo(wineEnvironment);
    const ChildPlan plan{
        argv.front(),
        argv.data(),
        workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
        fallback.wine().empty() ? nullptr : fallback.wine().c_str(),
        wineArgv.data(),
        wineEnvp.data(),
    };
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
            execChild(plan, errorPipe[1], maxFd);
        if (child < 0)
            report(errorPipe[1], {ChildFailure::Fork, errno});
        ::_exit(0);
    }

    ::close(errorPipe[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; otherwise it carries the failure.
    ChildFailure failure{};
    ssize_t got;
    while ((got = ::read(errorPipe[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (got != static_cast<ssize_t>(sizeof failure))
        return std::nullopt;
    switch (failure.step) {
    case ChildFailure::Program:
        return fallback.refusal(failure.error);
    case ChildFailure::Wine:
        return fallback.wineFailure(failure.error);
    case ChildFailure::ChangeDirectory:
    case ChildFailure::Fork:
        break;
    }
    return std::strerror(failure.error);
}

}  // namespace vdz
