#pragma once

#include <string>
#include <vector>

// The benchmark's one table: each figure beside its floor and the ratio, or
// beside an absolute limit.
class BenchTable {
public:
    // ratio = value / floor, met when at most maxRatio.
    void add(std::string what, double value, double floor, double maxRatio, std::string floorName);
    // met when value is at most limit.
    void addAbsolute(std::string what, double value, double limit, std::string note);
    // For information beside the targets: the ratio, no target.
    void addInfo(std::string what, double value, double floor, std::string floorName);
    void print() const;
    bool allMet() const;

private:
    struct Row {
        std::string what;
        double value;
        double floor;  // negative for an absolute row
        double target;  // negative for a row for information
        std::string note;
        bool met;
    };
    std::vector<Row> rows_;
};
