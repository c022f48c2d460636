#pragma once

#include <cstddef>

class BenchTable;

// Big Screen over the catalog's list at a size: a move from the key to the
// view repainted, and the memory it adds to the catalog's.
class BigScreenBench {
public:
    static void run(BenchTable& table, std::size_t games, int runs);
};
