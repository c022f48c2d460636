#pragma once

#include <filesystem>

// What the tests' stand-in emulator writes about its own start, beside itself,
// when it lies under the folder VDZ_STAND_IN_RECORD names (else nothing):
// "arvoline.args" (each argument followed by a NUL byte), "arvoline.cwd" (the
// working directory), "arvoline.fds" (the descriptors above 2 it inherited),
// "arvoline.env" (the names of its environment, each followed by a NUL byte;
// "NAME=value" only for the names VDZ_STAND_IN_VALUES lists, split by ':')
// and "arvoline.sid" (its session).
class StartRecord {
public:
    // Call first thing in main(), before anything of ours opens a descriptor.
    // True when recorded, or when there was nothing to record.
    static bool write(int argc, char** argv);
    // The folder lies in the one `root` names (none when empty or unset).
    static bool under(const std::filesystem::path& dir, const char* root);

    // The folder the running program lies in.
    static std::filesystem::path ownDirectory(const char* argv0);
};
