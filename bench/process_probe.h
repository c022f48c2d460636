#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

class BenchTable;

// The measurements that need a fresh process each: time from start to the
// window's first paint, to the list painted with every game, peak memory, and
// the time each Down key takes while scrolling the list.
class ProcessProbe {
public:
    // In a child started by bench(): runs it and returns its exit code; -1 when
    // this process is not such a child.
    static int runChild(int argc, char** argv);

    // The window's first paint at every size; the list, memory and scrolling
    // at the largest.
    static void bench(BenchTable& table, const char* self, const std::filesystem::path& workDir,
                      const std::vector<std::filesystem::path>& gameDirs, const std::vector<std::size_t>& games,
                      int runs);
};
