#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vdz {

// Starts a program detached: no shell, the working directory inherited, never
// waited for, no zombie and none of our file handles left in the child.
class ProcessLauncher {
public:
    // Empty on success; otherwise the reason the start failed (e.g. "No such file or directory").
    // `program` is a path (a bare name is refused); `arguments` are argv[1..].
    static std::optional<std::string> startDetached(const std::string& program,
                                                    const std::vector<std::string>& arguments);
};

}  // namespace vdz
