#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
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

// What each part gave, end to end in the parts' order, copied side by side.
template <class T>
std::vector<T> joined(std::vector<std::vector<T>>& parts)
{
    if (parts.size() == 1)
        return std::move(parts.front());
    std::vector<std::size_t> at{0};
    for (const std::vector<T>& part : parts)
        at.push_back(at.back() + part.size());
    std::vector<T> all(at.back());
    inParts(parts.size(), parts.size(), [&](std::size_t p, std::size_t, std::size_t) {
        std::copy(parts[p].begin(), parts[p].end(), all.begin() + static_cast<std::ptrdiff_t>(at[p]));
        std::vector<T>().swap(parts[p]);
    });
    return all;
}

// Runs one after another, each sorted, between `bounds`: merged pairwise.
template <class Iterator>
void mergeRuns(Iterator begin, const std::vector<std::size_t>& bounds)
{
    const std::size_t runs = bounds.size() - 1;
    for (std::size_t width = 1; width < runs; width *= 2) {
        for (std::size_t first = 0; first + width < runs; first += 2 * width)
            std::inplace_merge(begin + static_cast<std::ptrdiff_t>(bounds[first]),
                               begin + static_cast<std::ptrdiff_t>(bounds[first + width]),
                               begin + static_cast<std::ptrdiff_t>(bounds[std::min(first + 2 * width, runs)]));
    }
}

// Parts each sorted already, merged into one sorted whole: cut into as many
// pieces by values sampled from every part, each piece gathered from the
// parts and merged side by side with the others.
template <class T>
std::vector<T> mergedParts(std::vector<std::vector<T>>& parts)
{
    if (parts.size() == 1)
        return std::move(parts.front());
    constexpr std::size_t kSamples = 64;  // a part
    std::vector<T> samples;
    for (const std::vector<T>& part : parts) {
        for (std::size_t s = 0; s < kSamples && !part.empty(); ++s)
            samples.push_back(part[part.size() * s / kSamples]);
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t pieces = parts.size();
    // Where each piece begins in each part, and in the whole.
    std::vector<std::vector<std::size_t>> from(pieces + 1, std::vector<std::size_t>(parts.size(), 0));
    std::vector<std::size_t> start(pieces + 1, 0);
    for (std::size_t q = 1; q <= pieces; ++q) {
        for (std::size_t p = 0; p < parts.size(); ++p) {
            from[q][p] = q == pieces || samples.empty()
                ? parts[p].size()
                : static_cast<std::size_t>(
                    std::lower_bound(parts[p].begin(), parts[p].end(), samples[samples.size() * q / pieces])
                    - parts[p].begin());
            start[q] += from[q][p];
        }
    }
    std::vector<T> all(start[pieces]);
    inParts(pieces, pieces, [&](std::size_t q, std::size_t, std::size_t) {
        const auto begin = all.begin() + static_cast<std::ptrdiff_t>(start[q]);
        std::vector<std::size_t> bounds{0};
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const auto part = parts[p].begin();
            std::copy(part + static_cast<std::ptrdiff_t>(from[q][p]),
                      part + static_cast<std::ptrdiff_t>(from[q + 1][p]),
                      begin + static_cast<std::ptrdiff_t>(bounds.back()));
            bounds.push_back(bounds.back() + from[q + 1][p] - from[q][p]);
        }
        mergeRuns(begin, bounds);
    });
    return all;
}

}  // namespace vdz
