#pragma once

namespace vdz {

// glibc gives each thread that allocates an arena of its own, up to eight a
// core. The catalog's threads are few and seldom allocate at the same time:
// an arena each only adds memory that is touched once and kept.
class MallocArenas {
public:
    // The main thread's arena and one that every other thread shares. Made
    // before the first thread starts, so that none takes one of its own.
    static void shareAmongThreads();

    static constexpr int kMost = 2;
};

}  // namespace vdz
