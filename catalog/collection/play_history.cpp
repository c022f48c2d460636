#include "catalog/collection/play_history.h"

#include "catalog/collection/library_store.h"

#include <algorithm>

namespace vdz {

void PlayHistory::assign(Records records)
{
    records_ = std::move(records);
    ++revision_;
}

const PlayRecord* PlayHistory::find(std::string_view gameName) const
{
    if (records_.empty())
        return nullptr;
    const auto record = records_.find(LibraryStore::key(gameName));
    return record == records_.end() ? nullptr : &record->second;
}

void PlayHistory::dropIfEmpty(Records::iterator record)
{
    if (record->second.empty())
        records_.erase(record);
}

void PlayHistory::setFavourite(std::string_view gameName, bool favourite)
{
    const auto record = records_.try_emplace(LibraryStore::key(gameName)).first;
    record->second.favourite = favourite;
    dropIfEmpty(record);
    ++revision_;
}

bool PlayHistory::addPlay(std::string_view gameName, std::int64_t startedAt, std::int64_t seconds)
{
    if (!counts(seconds))
        return false;
    PlayRecord& record = records_[LibraryStore::key(gameName)];
    ++record.timesPlayed;
    record.lastPlayed = std::max(record.lastPlayed, startedAt);
    record.secondsPlayed += seconds;
    ++revision_;
    return true;
}

void PlayHistory::forget(std::string_view gameName)
{
    const auto record = records_.find(LibraryStore::key(gameName));
    if (record == records_.end())
        return;
    record->second = PlayRecord{record->second.favourite};
    dropIfEmpty(record);
    ++revision_;
}

void PlayHistory::setPlays(std::string_view gameName, const PlayRecord& plays)
{
    const auto record = records_.try_emplace(LibraryStore::key(gameName)).first;
    record->second = PlayRecord{record->second.favourite, plays.timesPlayed, plays.lastPlayed, plays.secondsPlayed};
    dropIfEmpty(record);
    ++revision_;
}

void PlayHistory::forgetAll(bool favouritesToo)
{
    for (auto record = records_.begin(); record != records_.end();) {
        record->second = PlayRecord{record->second.favourite && !favouritesToo};
        record = record->second.empty() ? records_.erase(record) : std::next(record);
    }
    ++revision_;
}

}  // namespace vdz
