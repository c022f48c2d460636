#pragma once

#include <string>
#include <vector>

#include "catalog/collection/game_listing.h"

namespace vdz::test {

// A listing's games row by row, as the list reads them.
inline std::vector<std::string> listedGames(const GameListing& listing)
{
    std::vector<std::string> games;
    for (std::size_t row = 0; row < listing.gameCount(); ++row)
        games.emplace_back(listing.game(row));
    return games;
}

}  // namespace vdz::test
