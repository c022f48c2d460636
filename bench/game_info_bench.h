#pragma once

#include <cstddef>
#include <filesystem>

class BenchTable;

// The game information file at size: read against a plain read of its lines,
// and one record's edit saved.
class GameInfoBench {
public:
    static void run(BenchTable& table, const std::filesystem::path& workDir, std::size_t records, int runs);
};
