#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/collection/library_store.h"

namespace vdz {

// The records the catalog shows, in memory, kept as the store keeps them:
// by the game's name upper-cased (a-z), so every spelling of a name shares one.
class PlayHistory {
public:
    // A run shorter than this was no play (a start that failed, a launcher
    // that handed over and ended).
    static constexpr std::int64_t kShortestPlaySeconds = 5;
    static bool counts(std::int64_t seconds) { return seconds >= kShortestPlaySeconds; }

    using Records = GameRecords;
    void assign(Records records);
    const Records& records() const { return records_; }
    // Nothing when the game has no record.
    const GameRecord* find(std::string_view gameName) const;

    void setFavourite(std::string_view gameName, bool favourite);
    // False (and nothing kept) when the run was too short to count.
    bool addPlay(std::string_view gameName, std::int64_t startedAt, std::int64_t seconds);
    void forget(std::string_view gameName);
    // The plays as the store has them after sessions were deleted; the favourite stays.
    void setPlays(std::string_view gameName, const GameRecord& plays);
    void forgetAll(bool favouritesToo);

private:
    Records records_;
};

}  // namespace vdz
