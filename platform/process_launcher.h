#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vdz {

// Starts a program detached: no shell, in the given working directory, never
// waited for, no zombie and none of our file handles left in the child. A
// Windows program the kernel refuses is started through Wine (WineFallback).
class ProcessLauncher {
public:
    // `program` is a path (a bare name is refused); `arguments` are argv[1..];
    // an empty `workingDirectory` keeps the one inherited. Empty on success;
    // otherwise the reason the start failed (e.g. "No such file or directory").
    static std::optional<std::string> startDetached(const std::string& program,
                                                    const std::vector<std::string>& arguments,
                                                    const std::string& workingDirectory = {});
};

}  // namespace vdz
