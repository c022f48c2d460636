#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace vdz {

// How many parts side by side pay for their threads: one for each
// perThread rows, at least one, at most the cores (and at most `most`).
inline std::size_t partsFor(std::size_t count, std::size_t perThread, std::size_t most = ~std::size_t{0})
{
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / perThread, 1, std::min(cores, most));
}

// Splits [0, count) into `parts` run side by side, part(index, begin, end);
// the first on the caller's thread. Returns once all are done, so what they
// read holds still meanwhile.
template <class Part>
void inParts(std::size_t count, std::size_t parts, const Part& part)
{
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < parts; ++t)
        workers.emplace_back([&, t] { part(t, count * t / parts, count * (t + 1) / parts); });
    part(0, 0, count / parts);
    for (std::thread& worker : workers)
        worker.join();
}

}  // namespace vdz
