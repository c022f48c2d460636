#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vdz {

// A child of ours that was started and is watched through its pidfd, which
// turns readable when it ends. Until reap() has answered, the child is ours to
// reap; a process that is closed without it is reaped by whoever inherits it.
struct WatchedChild {
    pid_t pid = -1;
    int pidfd = -1;
};

// How a child ended.
struct ChildEnd {
    bool signalled = false;  // killed by `code`, else exited with status `code`
    int code = 0;
};

// Starts programs without a shell and with none of our file handles left in
// the child. A Windows program the kernel refuses is started through Wine
// (WineFallback).
class ProcessLauncher {
public:
    // A child of ours in a session of its own. `program` is a path (a bare
    // name is refused); `arguments` are argv[1..]; an empty `workingDirectory`
    // keeps the one inherited. Its standard output and error go to `output`
    // and its standard input comes from /dev/null (all three inherited when
    // `output` is negative). `environment` ("NAME=value" entries, when given)
    // replaces ours for a program that is not started through Wine. The
    // watched child, or the reason the start failed (e.g. "No such file or
    // directory").
    static std::variant<WatchedChild, std::string> startWatched(const std::string& program,
                                                                const std::vector<std::string>& arguments,
                                                                const std::string& workingDirectory, int output,
                                                                const std::vector<std::string>* environment = nullptr);

    // The child's end once its pidfd is readable (without waiting); nothing
    // while it still runs. The pidfd stays open: the caller closes it.
    static std::optional<ChildEnd> reap(const WatchedChild& child);

    // Waits for the child's end (off a window's thread).
    static std::optional<ChildEnd> wait(const WatchedChild& child);

    // The end in words: "ended with status 3", "was killed by signal 11
    // (Segmentation fault)".
    static std::string describe(const ChildEnd& end);
};

}  // namespace vdz
