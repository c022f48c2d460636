#pragma once

#include <cstddef>

class BenchTable;

// One keystroke in Find: from the key to the list's new row count, repainted.
class FindBench {
public:
    static void run(BenchTable& table, std::size_t games, int runs);
};
