#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace vdz {

struct GameInfo;
struct GameRecord;

// One of the View menu's orders. Every order is one row of all(): the menu,
// the stored setting and GameOrderModel read it from there.
struct GameSort {
    // Larger first; ties go by the order by name.
    using Keys = std::pair<std::int64_t, std::int64_t>;

    const char* setting;     // as the library keeps it
    const char* objectName;  // the menu action's
    const char* text;        // the menu's text, in frmMain's translation context
    // Whether the game's information orders every game (those it says nothing
    // of last); otherwise its record places a game in front of the rest,
    // which follow by name.
    bool byInformation;
    // Whether this record puts its game in front; none: no record does.
    bool (*inFront)(const GameRecord& record);
    // A placed game's keys; the record may be missing when byInformation.
    Keys (*keys)(const GameRecord* record, const GameInfo* info);

    // An order that places no game: the games by name, as listed.
    bool placesNone() const { return !byInformation && !inFront; }

    static std::span<const GameSort> all();
    // The first row: by name, the order of a catalog with no choice stored.
    static const GameSort& byName() { return all().front(); }
    // The row stored as `setting`; none when no row is.
    static const GameSort* withSetting(std::string_view setting);
};

}  // namespace vdz
