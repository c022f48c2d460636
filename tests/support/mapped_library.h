#pragma once

#include <fstream>
#include <string>

namespace vdz::test {

// Whether a file whose path holds `part` is mapped into this process.
inline bool libraryMapped(const std::string& part)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Qt's image plugins, loaded when a picture's format is left for them to judge.
inline bool imagePluginMapped()
{
    return libraryMapped("/imageformats/");
}

}  // namespace vdz::test
