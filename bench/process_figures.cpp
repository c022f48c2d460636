/*
 * Reads the process's own figures from the kernel: one clock call, and text under /proc/self
 * scanned line by line. Nothing is kept between calls, so each figure holds for the moment it is
 * asked.
 */
#include "process_figures.h"

#include <time.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

long long ProcessFigures::monotonicNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long ProcessFigures::peakRssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The label must open the line; atol skips the blanks after it and stops at the unit:
        // "VmHWM:   5124 kB" gives 5124.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

void ProcessFigures::saveMappings()
{
    const char* path = std::getenv("VADODOZAV_BENCH_SMAPS");
    if (!path || !*path)
        return;
    std::ifstream smaps("/proc/self/smaps");
    std::ofstream(path) << smaps.rdbuf();
}

int ProcessFigures::sharedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            files.insert(line.substr(slash));
    }
    return static_cast<int>(files.size());
}
