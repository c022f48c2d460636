#pragma once

#include <optional>
#include <string>

#include "catalog/collection/game_listing.h"

namespace vdz {

// The folder the game list shows, as the catalog session needs it: it lists a
// folder (at once or in the background) and may follow its changes.
class ListedFolder {
public:
    virtual ~ListedFolder();

    // Lists `directory` (an empty one lists nothing) and follows it from then
    // on; `lookFor` as GameListing::scan takes it.
    virtual void open(const std::string& directory, const std::string& lookFor) = 0;
    virtual const std::optional<std::string>& directory() const = 0;
    virtual const std::string& lookFor() const = 0;
    // Changes in the folder reach the listing.
    virtual bool following() const = 0;
    // A listing is being read; listing() is still the one before.
    virtual bool busy() const = 0;
    // The listing the list shows.
    virtual const GameListing& listing() const = 0;
};

}  // namespace vdz
