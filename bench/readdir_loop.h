#pragma once

#include <cstddef>
#include <filesystem>

// The floor every folder figure is judged by: a bare readdir loop that looks
// at each name once and keeps nothing.
class ReaddirLoop {
public:
    // The number of entries seen.
    static std::size_t run(const std::filesystem::path& directory);
};
