#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vdz::test {

// The stand-in emulator: a program of ours that, started as ".../arvoline.exe",
// writes the arguments it got into "arvoline.args" beside itself (each argument
// followed by a NUL byte) and its working directory into "arvoline.cwd" -- in
// the tests' temporary folders only (VDZ_STAND_IN_RECORD, which CTest sets).
class StandIn {
public:
    // Copies the stand-in into dir under fileName (executable). Returns its path.
    static std::filesystem::path install(const std::filesystem::path& dir,
                                         const std::string& fileName = "arvoline.exe");

    // Waits (bounded) for the stand-in in dir to have recorded a start; returns
    // the recorded arguments and removes the record so a later start can be seen.
    static std::optional<std::vector<std::string>> waitForArguments(
        const std::filesystem::path& dir, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The working directory the last start in dir ran in (read after waitForArguments).
    static std::string recordedWorkingDirectory(const std::filesystem::path& dir);

    // The value of environment variable `name` in the last start in dir; none
    // when unset. Only the values of the names VDZ_STAND_IN_VALUES lists are kept.
    static std::optional<std::string> recordedVariable(const std::filesystem::path& dir, const std::string& name);

    // The descriptors above 2 that the last start in dir inherited, one a line.
    static std::string recordedDescriptors(const std::filesystem::path& dir);

    // The session the last start in dir ran in, or -1 when none was recorded.
    static long recordedSession(const std::filesystem::path& dir);
};

}  // namespace vdz::test
