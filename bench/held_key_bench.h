#pragma once

#include <filesystem>

class BenchTable;

// Down held through a list whose every game has a picture of about 100 MB:
// how long the window's thread spends on each key press, which must stay
// within a frame while the pictures are read and decoded beside it.
class HeldKeyBench {
public:
    static void run(BenchTable& table, const std::filesystem::path& dir);
};
