/*
 * Turns a run's end into its word and back, both through one table.
 */
#include "catalog/collection/play_session.h"

namespace vdz {

namespace {

// In the order of End, whose values index it: Failed is 2, so "failed".
constexpr std::string_view kWords[] = {"ended", "stopped", "failed", "closed"};

}  // namespace

std::string_view PlaySession::word(End end)
{
    return kWords[static_cast<int>(end)];
}

std::optional<PlaySession::End> PlaySession::fromWord(std::string_view word)
{
    for (int n = 0; n < static_cast<int>(std::size(kWords)); ++n) {
        if (kWords[n] == word)
            return static_cast<End>(n);
    }
    // The match is exact: "Ended" or an empty word gives nothing.
    return std::nullopt;
}

}  // namespace vdz
