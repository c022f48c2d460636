/*
 * Changes the in-memory records copy-on-write: edits go through own(), which copies the set first
 * if a holder of shared() still has it, while assign() puts a new set in its place. Names pass
 * through LibraryStore::key before they reach the records, so lookups and changes agree on the
 * key.
 */
#include "catalog/collection/play_history.h"

#include "catalog/collection/library_store.h"

#include <algorithm>

namespace vdz {

void PlayHistory::assign(Records records)
{
    // A new object, not an assignment into the old one, so holders of shared() keep what they
    // took.
    records_ = std::make_shared<Records>(std::move(records));
}

PlayHistory::Records& PlayHistory::own()
{
    // Only this thread makes more owners, so a count of one stays one.
    if (records_.use_count() > 1)
        records_ = std::make_shared<Records>(*records_);
    return *records_;
}

const GameRecord* PlayHistory::find(std::string_view gameName) const
{
    if (records_->empty())
        return nullptr;
    return records_->find(LibraryStore::key(gameName));
}

void PlayHistory::setFavourite(std::string_view gameName, bool favourite)
{
    // Unmarking a game with no record makes none.
    if (favourite || records_->find(LibraryStore::key(gameName)))
        own().change(LibraryStore::key(gameName), [favourite](GameRecord& record) { record.favourite = favourite; });
}

bool PlayHistory::addPlay(std::string_view gameName, std::int64_t startedAt, std::int64_t seconds)
{
    if (!counts(seconds))
        return false;
    own().change(LibraryStore::key(gameName), [&](GameRecord& record) {
        ++record.timesPlayed;
        // A play reported late cannot move the date back: with 200 stored, a start at 100 leaves
        // 200.
        record.lastPlayed = std::max(record.lastPlayed, startedAt);
        record.secondsPlayed += seconds;
    });
    return true;
}

void PlayHistory::forget(std::string_view gameName)
{
    // Leaving here spares own() a copy of shared records when there is nothing to forget.
    if (!records_->find(LibraryStore::key(gameName)))
        return;
    own().change(LibraryStore::key(gameName), [](GameRecord& record) { record = GameRecord{record.favourite}; });
}

void PlayHistory::setPlays(std::string_view gameName, const GameRecord& plays)
{
    // A record left empty is found as none.
    own().change(LibraryStore::key(gameName), [&plays](GameRecord& record) {
        // The totals replace the old ones, so lastPlayed may go back here, unlike in addPlay().
        record = GameRecord{record.favourite, plays.timesPlayed, plays.lastPlayed, plays.secondsPlayed};
    });
}

void PlayHistory::forgetAll(bool favouritesToo)
{
    own().changeEach([favouritesToo](std::string_view, GameRecord& record) {
        record = GameRecord{record.favourite && !favouritesToo};
    });
}

}  // namespace vdz
