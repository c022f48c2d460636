#include "platform/os/process_launcher.h"

#include "platform/os/wine_fallback.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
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
    char* const* environment;  // null: ours
    int output;                // negative: inherited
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
    if (plan.output >= 0) {
        const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (input >= 0)
            ::dup2(input, 0);
        // dup2 leaves the copies without close-on-exec.
        ::dup2(plan.output, 1);
        ::dup2(plan.output, 2);
    }
    if (plan.workingDirectory && ::chdir(plan.workingDirectory) != 0) {
        report(errorPipe, {ChildFailure::ChangeDirectory, errno});
        ::_exit(127);
    }
    ::execve(plan.program, plan.argv, plan.environment ? plan.environment : environ);
    const int error = errno;
    if (plan.wine && WineFallback::isRefusal(error)) {
        ::execve(plan.wine, plan.wineArgv, plan.wineEnvironment);
        report(errorPipe, {ChildFailure::Wine, errno});
    } else {
        report(errorPipe, {ChildFailure::Program, error});
    }
    ::_exit(127);
}

// The program, its arguments and the Wine to fall back on, laid out before the fork.
class Launch {
public:
    Launch(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDirectory,
           int output, const std::vector<std::string>* environment)
        : workingDirectory_(workingDirectory)
    {
        argvText_.push_back(program);
        argvText_.insert(argvText_.end(), arguments.begin(), arguments.end());
        // The child changes folder first: a relative program name would no longer hold.
        if (!workingDirectory.empty()) {
            std::error_code ec;
            argvText_.front() = std::filesystem::absolute(program, ec).string();
        }
        argv_ = pointersTo(argvText_);
        // Where the kernel refuses a Windows program: [wine, program, arguments...].
        fallback_ = WineFallback::prepare(argvText_.front());
        if (fallback_.format().kind == ProgramFormat::Kind::Windows) {
            // Run by Wine either way, through us or a handler of the system's.
            environmentText_ = fallback_.environment(environ);
        } else if (environment) {
            environmentText_ = *environment;
        }
        const bool ownEnvironment = fallback_.format().kind == ProgramFormat::Kind::Windows || environment;
        if (!fallback_.wine().empty()) {
            wineArguments_.push_back(fallback_.wine());
            wineArguments_.insert(wineArguments_.end(), argvText_.begin(), argvText_.end());
        }
        wineArgv_ = pointersTo(wineArguments_);
        environment_ = pointersTo(environmentText_);
        plan_ = ChildPlan{
            argv_.front(),
            argv_.data(),
            workingDirectory_.empty() ? nullptr : workingDirectory_.c_str(),
            fallback_.wine().empty() ? nullptr : fallback_.wine().c_str(),
            wineArgv_.data(),
            environment_.data(),
            ownEnvironment ? environment_.data() : nullptr,
            output,
        };
    }

    const ChildPlan& plan() const { return plan_; }

    // The reason for what the child reported through the pipe.
    std::string reason(const ChildFailure& failure) const
    {
        switch (failure.step) {
        case ChildFailure::Program:
            return fallback_.refusal(failure.error);
        case ChildFailure::Wine:
            return fallback_.wineFailure(failure.error);
        case ChildFailure::ChangeDirectory:
        case ChildFailure::Fork:
            break;
        }
        return std::strerror(failure.error);
    }

private:
    std::string workingDirectory_;
    std::vector<std::string> argvText_;
    std::vector<char*> argv_;
    WineFallback fallback_;
    std::vector<std::string> wineArguments_;
    std::vector<char*> wineArgv_;
    std::vector<std::string> environmentText_;
    std::vector<char*> environment_;
    ChildPlan plan_{};
};

// Reads what the child reported: nothing when the pipe closed on a successful exec.
std::optional<ChildFailure> readFailure(int readEnd)
{
    ChildFailure failure{};
    ssize_t got;
    while ((got = ::read(readEnd, &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(readEnd);
    if (got != static_cast<ssize_t>(sizeof failure))
        return std::nullopt;
    return failure;
}

void waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::variant<WatchedChild, std::string> ProcessLauncher::startWatched(const std::string& program,
                                                                      const std::vector<std::string>& arguments,
                                                                      const std::string& workingDirectory, int output,
                                                                      const std::vector<std::string>* environment)
{
    // A name without a folder is one PATH did not have; execv would take it
    // relative to the working directory, which a command name never means.
    if (program.find('/') == std::string::npos)
        return std::string(std::strerror(ENOENT));
    const Launch launch(program, arguments, workingDirectory, output, environment);
    const long maxFd = ::sysconf(_SC_OPEN_MAX);

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return std::string(std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        closePipe(errorPipe);
        return std::string(std::strerror(error));
    }
    if (child == 0) {
        ::close(errorPipe[0]);
        // Its own session: a terminal's signals to the catalog do not reach
        // it, and it lives on when the catalog ends.
        ::setsid();
        execChild(launch.plan(), errorPipe[1], maxFd);
    }
    ::close(errorPipe[1]);
    const std::optional<ChildFailure> failure = readFailure(errorPipe[0]);
    if (failure) {
        waitFor(child);
        return launch.reason(*failure);
    }
    // Not reaped yet, so the pid is still the child's, even when it has ended.
    // By its number: the C library's header is not usable from C++ here.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidfd < 0) {
        const int error = errno;
        // Without a pidfd (an old kernel) the end cannot be seen; nobody may
        // be left waiting for it, so it is let go.
        ::kill(child, SIGKILL);
        waitFor(child);
        return std::string(std::strerror(error));
    }
    return WatchedChild{child, pidfd};
}

namespace {

std::optional<ChildEnd> waitForEnd(const WatchedChild& child, int options)
{
    siginfo_t info{};
    int result;
    while ((result = ::waitid(P_PIDFD, static_cast<id_t>(child.pidfd), &info, WEXITED | options)) < 0
           && errno == EINTR) {
    }
    if (result < 0 || info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ChildEnd{false, info.si_status};
    return ChildEnd{true, info.si_status};
}

}  // namespace

std::optional<ChildEnd> ProcessLauncher::reap(const WatchedChild& child)
{
    return waitForEnd(child, WNOHANG);
}

std::optional<ChildEnd> ProcessLauncher::wait(const WatchedChild& child)
{
    return waitForEnd(child, 0);
}

std::string ProcessLauncher::describe(const ChildEnd& end)
{
    if (!end.signalled)
        return "ended with status " + std::to_string(end.code);
    const char* name = ::strsignal(end.code);
    return "was killed by signal " + std::to_string(end.code) + (name ? std::string(" (") + name + ")" : std::string());
}

}  // namespace vdz
