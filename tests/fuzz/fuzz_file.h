/*
 * Gives each fuzzing process one scratch path, fixed on the first request, and writes the bytes of
 * each input there so that they can be opened as a real file.
 */
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vdz::fuzz {

// One scratch file per fuzzing process, rewritten for every input.
inline const std::filesystem::path& scratchFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return base / ("vdz-fuzz-" + std::to_string(::getpid()) + ".arv");
    }();
    return path;
}

inline void writeScratch(const std::uint8_t* data, std::size_t size)
{
    // Truncation drops the tail of a longer earlier input, and the stream closes on return, before
    // a reader opens the path.
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace vdz::fuzz
