#include "bench_table.h"

#include <cstdio>

void BenchTable::add(std::string what, double value, double floor, double maxRatio, std::string floorName)
{
    const double ratio = floor > 0 ? value / floor : 0;
    rows_.push_back({std::move(what), value, floor, maxRatio, std::move(floorName), ratio <= maxRatio});
}

void BenchTable::addAbsolute(std::string what, double value, double limit, std::string note)
{
    rows_.push_back({std::move(what), value, -1, limit, std::move(note), value <= limit});
}

void BenchTable::addInfo(std::string what, double value, double floor, std::string floorName)
{
    rows_.push_back({std::move(what), value, floor, -1, std::move(floorName), true});
}

void BenchTable::print() const
{
    std::printf("\n%-60s %12s %12s %8s %8s  %s\n", "figure", "value", "floor", "ratio", "target", "");
    for (const Row& row : rows_) {
        if (row.target < 0) {
            std::printf("%-60s %12.3f %12.3f %8.2f %8s  info  (floor: %s)\n", row.what.c_str(), row.value, row.floor,
                        row.value / row.floor, "-", row.note.c_str());
        } else if (row.floor >= 0) {
            std::printf("%-60s %12.3f %12.3f %8.2f %7.2fx  %s  (floor: %s)\n", row.what.c_str(), row.value,
                        row.floor, row.value / row.floor, row.target, row.met ? "met" : "MISSED", row.note.c_str());
        } else {
            std::printf("%-60s %12.4f %12s %8s %8.3g  %s  (%s)\n", row.what.c_str(), row.value, "-", "-",
                        row.target, row.met ? "met" : "MISSED", row.note.c_str());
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
