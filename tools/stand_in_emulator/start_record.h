#pragma once

#include <filesystem>

// What a stand-in emulator writes about its own start, beside itself:
// "arvoline.args" (each argument followed by a NUL byte), "arvoline.cwd" (the
// working directory), "arvoline.fds" (the descriptors above 2 it inherited),
// "arvoline.env" (its environment, each entry followed by a NUL byte) and
// "arvoline.sid" (its session).
class StartRecord {
public:
    // Call first thing in main(), before anything of ours opens a descriptor.
    static bool write(int argc, char** argv);

    // The folder the running program lies in.
    static std::filesystem::path ownDirectory(const char* argv0);
};
