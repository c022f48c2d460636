#pragma once

namespace vdz {

// The calling thread's name as the system shows it (/proc/self/task/*/comm,
// a debugger's list): at most 15 bytes are kept.
class ThreadName {
public:
    static void set(const char* name);
};

}  // namespace vdz
