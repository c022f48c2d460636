/*
 * Gathers benchmark figures as rows and prints them as one text table. Whether a row met its
 * target is settled when the row is added; printing and the final verdict just read the stored
 * flag. The signs of a row's target and floor tell the printer which of three layouts to use.
 */
#include "bench_table.h"

#include <algorithm>
#include <cstdio>

void BenchTable::add(std::string what, double value, double floor, double maxRatio, std::string floorName)
{
    // A floor of zero or less cannot be divided by, so the ratio becomes 0 and the row meets any
    // target that is not negative.
    const double ratio = floor > 0 ? value / floor : 0;
    rows_.push_back({std::move(what), value, floor, ratio, maxRatio, std::move(floorName), ratio <= maxRatio});
}

void BenchTable::addPaired(std::string what, const std::vector<double>& values, const std::vector<double>& floors,
                           double maxRatio, std::string floorName)
{
    std::vector<double> ratios;
    // Pairs go by index, and the extra entries of a longer vector give no ratio. The printed ratio
    // need not equal value over floor: values 2, 9, 4 on floors 1, 3, 4 give ratios 2, 3, 1 with
    // median 2, while the medians 4 and 3 would give 1.33.
    for (std::size_t i = 0; i < values.size() && i < floors.size(); ++i) {
        if (floors[i] > 0)
            ratios.push_back(values[i] / floors[i]);
    }
    const double ratio = median(ratios);
    rows_.push_back({std::move(what), median(values), median(floors), ratio, maxRatio,
                     std::move(floorName) + ", median of paired ratios", ratio <= maxRatio});
}

double BenchTable::median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BenchTable::addAbsolute(std::string what, double value, double limit, std::string note)
{
    rows_.push_back({std::move(what), value, -1, 0, limit, std::move(note), value <= limit});
}

void BenchTable::addInfo(std::string what, double value, double floor, std::string floorName)
{
    rows_.push_back({std::move(what), value, floor, floor > 0 ? value / floor : 0, -1, std::move(floorName), true});
}

void BenchTable::print() const
{
    std::printf("\n%-60s %12s %12s %8s %8s  %s\n", "figure", "value", "floor", "ratio", "target", "");
    for (const Row& row : rows_) {
        // The target is tested first because a row for information can also have a floor of zero
        // or more.
        if (row.target < 0) {
            std::printf("%-60s %12.3f %12.3f %8.2f %8s  info  (floor: %s)\n", row.what.c_str(), row.value, row.floor,
                        row.ratio, "-", row.note.c_str());
        } else if (row.floor >= 0) {
            std::printf("%-60s %12.3f %12.3f %8.2f %7.2fx  %s  (floor: %s)\n", row.what.c_str(), row.value, row.floor,
                        row.ratio, row.target, row.met ? "met" : "MISSED", row.note.c_str());
        } else {
            std::printf("%-60s %12.4f %12s %8s %8.3g  %s  (%s)\n", row.what.c_str(), row.value, "-", "-", row.target,
                        row.met ? "met" : "MISSED", row.note.c_str());
        }
    }
}

bool BenchTable::allMet() const
{
    for (const Row& row : rows_) {
        if (!row.met)
            return false;
    }
    return true;
}
