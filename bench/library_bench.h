#pragma once

#include <cstddef>
#include <filesystem>

class BenchTable;

// What the catalog remembers, at size: the library file read at start, and
// the marks, the orders and Favourites only over the list.
class LibraryBench {
public:
    // A library.sqlite in `folder` with that many records (a play each, every
    // tenth a favourite), made anew.
    static void makeLibrary(const std::filesystem::path& folder, std::size_t records);
    static void run(BenchTable& table, const std::filesystem::path& workDir, std::size_t games, int runs);
};
