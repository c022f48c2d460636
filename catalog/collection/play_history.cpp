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
    return records_.find(LibraryStore::key(gameName));
}

void PlayHistory::setFavourite(std::string_view gameName, bool favourite)
{
    // Unmarking a game with no record makes none.
    if (favourite || records_.find(LibraryStore::key(gameName)))
        records_.change(LibraryStore::key(gameName), [favourite](PlayRecord& record) { record.favourite = favourite; });
    ++revision_;
}

bool PlayHistory::addPlay(std::string_view gameName, std::int64_t startedAt, std::int64_t seconds)
{
    if (!counts(seconds))
        return false;
    records_.change(LibraryStore::key(gameName), [&](PlayRecord& record) {
        ++record.timesPlayed;
        record.lastPlayed = std::max(record.lastPlayed, startedAt);
        record.secondsPlayed += seconds;
    });
    ++revision_;
    return true;
}

void PlayHistory::forget(std::string_view gameName)
{
    if (!records_.find(LibraryStore::key(gameName)))
        return;
    records_.change(LibraryStore::key(gameName), [](PlayRecord& record) { record = PlayRecord{record.favourite}; });
    ++revision_;
}

void PlayHistory::setPlays(std::string_view gameName, const PlayRecord& plays)
{
    // A record left empty is found as none.
    records_.change(LibraryStore::key(gameName), [&plays](PlayRecord& record) {
        record = PlayRecord{record.favourite, plays.timesPlayed, plays.lastPlayed, plays.secondsPlayed};
    });
    ++revision_;
}

void PlayHistory::forgetAll(bool favouritesToo)
{
    records_.changeEach([favouritesToo](std::string_view, PlayRecord& record) {
        record = PlayRecord{record.favourite && !favouritesToo};
    });
    ++revision_;
}

}  // namespace vdz
