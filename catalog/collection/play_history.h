#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalog/collection/library_store.h"

namespace vdz {

// The records the catalog shows, in memory, kept as the store keeps them:
// by the game's name upper-cased (a-z), so every spelling of a name shares one.
// The records can be shared with work on another thread: a change made while
// they are shared is made to a copy, so what that work reads holds still.
class PlayHistory {
public:
    // A run shorter than this was no play (a start that failed, a launcher
    // that handed over and ended).
    static constexpr std::int64_t kShortestPlaySeconds = 5;
    static bool counts(std::int64_t seconds) { return seconds >= kShortestPlaySeconds; }

    using Records = GameRecords;
    void assign(Records records);
    const Records& records() const { return *records_; }
    // The records as they are now, for work on another thread.
    std::shared_ptr<const Records> shared() const { return records_; }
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
    // The records to change: copied first while shared.
    Records& own();

    std::shared_ptr<Records> records_ = std::make_shared<Records>();
};

}  // namespace vdz
