#pragma once

#include <string>
#include <vector>

// The benchmark's one table: each figure beside its floor and the ratio, or
// beside an absolute limit.
class BenchTable {
public:
    // ratio = value / floor, met when at most maxRatio.
    void add(std::string what, double value, double floor, double maxRatio, std::string floorName);
    // Runs measured in pairs, each beside its floor taken just before or
    // after it: the ratio is the median of the pairs' ratios, which a drift
    // in the machine's speed across the run moves less.
    void addPaired(std::string what, const std::vector<double>& values, const std::vector<double>& floors,
                   double maxRatio, std::string floorName);
    // met when value is at most limit.
    void addAbsolute(std::string what, double value, double limit, std::string note);
    // For information beside the targets: the ratio, no target.
    void addInfo(std::string what, double value, double floor, std::string floorName);
    void print() const;
    bool allMet() const;

    // The middle value (the mean of the two middle ones for an even count); 0 for none.
    static double median(std::vector<double> values);

private:
    struct Row {
        std::string what;
        double value;
        double floor;  // negative for an absolute row
        double ratio;
        double target;  // negative for a row for information
        std::string note;
        bool met;
    };
    std::vector<Row> rows_;
};
