#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vdz {

// One run of the emulator with a game, as the library keeps it.
struct PlaySession {
    enum class End {
        Ended,    // the game's processes ended by themselves
        Stopped,  // Stop Game ended them
        Failed,   // the started program ended with a status other than 0 or by a signal
        Closed,   // still running when the catalog closed: counted up to then
    };
    std::int64_t id = 0;       // the store's; 0 until stored
    std::string key;           // the game, as LibraryStore::key() gives it
    std::int64_t started = 0;  // seconds since 1970 (UTC)
    std::int64_t ended = 0;
    std::int64_t seconds = 0;  // counted: the run's length without the time the machine slept
    End end = End::Ended;

    static std::string_view word(End end);
    static std::optional<End> fromWord(std::string_view word);
    bool operator==(const PlaySession&) const = default;
};

}  // namespace vdz
