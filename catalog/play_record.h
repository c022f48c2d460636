#pragma once

#include <cstdint>

namespace vdz {

// What the catalog keeps of one game.
struct PlayRecord {
    bool favourite = false;
    std::int64_t timesPlayed = 0;
    std::int64_t lastPlayed = 0;  // seconds since 1970 (UTC); 0: never
    std::int64_t secondsPlayed = 0;

    bool empty() const { return !favourite && timesPlayed == 0 && lastPlayed == 0 && secondsPlayed == 0; }
    bool operator==(const PlayRecord&) const = default;
};

}  // namespace vdz
