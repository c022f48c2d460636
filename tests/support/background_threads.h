#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/qt/background.h"

namespace vdz::test {

// Threads of this process that Background started and that still run, given
// up on or not, as the system lists them.
inline int backgroundThreads()
{
    int count = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == Background::kThreadName)
            ++count;
    }
    return count;
}

}  // namespace vdz::test
