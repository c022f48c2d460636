#pragma once

#include <cstddef>
#include <filesystem>

class BenchTable;

// One keystroke in Find: from the key to the list's new row count, repainted;
// and the list's keys while Find is open.
class FindBench {
public:
    static void run(BenchTable& table, std::size_t games, int runs);
    // A game renamed in a real folder while Find shows every one of its games:
    // from the change to the list repainted.
    static void runRenames(BenchTable& table, const std::filesystem::path& folder, std::size_t games);
};
