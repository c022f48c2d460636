#pragma once

#include <QString>

#include <cstdint>

namespace vdz {

struct GameRecord;

// A game's plays in a few words, as its row's tooltip says them:
// "Last played 3 days ago, 12 times, 4 h 10 min in all".
class PlaySummary {
public:
    // now: seconds since 1970 (UTC). Empty for a game never played.
    static QString text(const GameRecord& record, std::int64_t now);
    // A length in the same words: "45 s", "12 min", "4 h 10 min".
    static QString length(std::int64_t seconds);
};

}  // namespace vdz
