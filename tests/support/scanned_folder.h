#pragma once

#include <functional>
#include <optional>
#include <string>

#include "catalog/collection/game_listing.h"
#include "catalog/collection/listed_folder.h"

namespace vdz::test {

// A list's folder that lists at once and follows nothing; opened folders are
// counted. `busyOnce` makes the next open() leave its listing waiting until
// wait(), which then announces it through `onListed` as the catalog's folder does.
class ScannedFolder final : public ListedFolder {
public:
    void open(const std::string& directory, const std::string& lookFor) override
    {
        directory_ = directory;
        lookFor_ = lookFor;
        ++opened;
        if (busyOnce) {
            busyOnce = false;
            busy_ = true;
            listing_ = GameListing();
            return;
        }
        listing_ = GameListing::scan(directory, lookFor);
    }
    const std::optional<std::string>& directory() const override { return directory_; }
    const std::string& lookFor() const override { return lookFor_; }
    bool following() const override { return follows; }
    bool busy() const override { return busy_; }
    bool wait()
    {
        if (!busy_)
            return true;
        busy_ = false;
        listing_ = GameListing::scan(*directory_, lookFor_);
        if (onListed)
            onListed();
        return true;
    }
    const GameListing& listing() const override { return listing_; }

    int opened = 0;
    bool follows = false;
    bool busyOnce = false;
    std::function<void()> onListed;

private:
    std::optional<std::string> directory_;
    std::string lookFor_;
    bool busy_ = false;
    GameListing listing_;
};

}  // namespace vdz::test
