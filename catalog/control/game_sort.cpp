/*
 * Holds the table of the catalog's sort orders and looks rows up by stored setting. Each row pairs
 * a menu entry with functions that decide which games stand in front and with what keys. The first
 * row must stay the order by name, since byName() takes the front.
 */
#include "catalog/control/game_sort.h"

#include "catalog/collection/game_info.h"
#include "catalog/collection/game_records.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <limits>

namespace vdz {

namespace {

GameSort::Keys none(const GameRecord*, const GameInfo*)
{
    return {0, 0};
}

// The earliest year first; a game with none, or one not valid, last.
GameSort::Keys byYear(const GameRecord*, const GameInfo* info)
{
    // Negated so that the larger key is the earlier year: -1990 comes before -2005, and the
    // minimum goes behind both.
    const int year = info ? GameInfo::yearKey(info->year) : 0;
    return {year > 0 ? -year : std::numeric_limits<std::int64_t>::min(), 0};
}

constexpr GameSort kSorts[] = {
    {"name", "mnuSortName", QT_TRANSLATE_NOOP("vdz::frmMain", "Sort by &Name"), false, nullptr, none},
    {"last-played", "mnuSortLastPlayed", QT_TRANSLATE_NOOP("vdz::frmMain", "Sort by &Last Played"), false,
     [](const GameRecord& r) { return r.lastPlayed > 0; },
     [](const GameRecord* r, const GameInfo*) {
         return GameSort::Keys{r->lastPlayed, 0};
     }},
    {"most-played", "mnuSortMostPlayed", QT_TRANSLATE_NOOP("vdz::frmMain", "Sort by &Most Played"), false,
     [](const GameRecord& r) { return r.timesPlayed > 0; },
     [](const GameRecord* r, const GameInfo*) {
         // Two games played 5 times each are ordered by the longer time played.
         return GameSort::Keys{r->timesPlayed, r->secondsPlayed};
     }},
    {"favourites-first", "mnuSortFavourites", QT_TRANSLATE_NOOP("vdz::frmMain", "&Favourites First"), false,
     [](const GameRecord& r) { return r.favourite; }, none},
    {"year", "mnuSortYear", QT_TRANSLATE_NOOP("vdz::frmMain", "Sort by &Year"), true, nullptr, byYear},
};

}  // namespace

std::span<const GameSort> GameSort::all()
{
    return kSorts;
}

const GameSort* GameSort::withSetting(std::string_view setting)
{
    const auto found = std::find_if(std::begin(kSorts), std::end(kSorts),
                                    [setting](const GameSort& sort) { return sort.setting == setting; });
    // Points into the static table, so the result stays valid and must not be freed.
    return found == std::end(kSorts) ? nullptr : &*found;
}

}  // namespace vdz
