#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/collection/game_listing.h"
#include "catalog/collection/list_hint.h"
#include "options/launch_command.h"

namespace vdz {

class ListedFolder;

// What the catalog window decides, apart from its widgets: the stored path and
// switch string read from the options file, the game directory they give,
// the emulator test and which listing answers it, the listing preview
// pictures are looked up in, and the command Play starts.
class CatalogSession {
public:
    // programDir: where the options file lives.
    CatalogSession(ListedFolder& folder, std::filesystem::path programDir);

    // The emulator test of a file, which may wait on its file system: empty
    // when it gave no answer in time. By default the plain test, answered here.
    using EmulatorTest = std::function<std::optional<bool>(const std::string& file)>;
    void setEmulatorTest(EmulatorTest test);

    // GetPath: the stored path and from it the game directory. Where the list
    // is about to show the emulator's folder, its listing tests the emulator
    // too; while that listing is read the game directory stays empty,
    // decided when the listing is in.
    void readPath();
    // GetOptions: the switch string, read on from where readPath() left off.
    void readSwitches();

    const std::string& gameDirectory() const { return gameDirectory_; }
    const std::string& switchString() const { return switchString_; }

    // The list is to show the game directory.
    void fillList();
    // A listing of the list's folder is in. True when the emulator test it
    // answered moved the game directory away from the list's: fill it again.
    bool listed();
    // The emulator test, if it waits for the listing, decided now: waits for
    // it up to kSettleBound (the window never calls it while the test waits).
    static constexpr std::chrono::milliseconds kSettleBound{2000};
    void settle();
    // The emulator test waits for the listing being read.
    bool awaitingListing() const { return awaitingTest_; }
    // The list was filled from another directory than the game directory.
    bool listIsStale() const;

    // The file of a game's preview picture, when its folder holds one: looked
    // up in the list's listing while the game directory is the one it was
    // filled from, else in a listing of the current game directory.
    std::optional<std::filesystem::path> pictureFor(std::string_view game);

    // Where a game's preview picture is to be read, without touching the file
    // system: the list's listing names it (or knows there is none) while it
    // covers the game directory; else the game directory is to be looked
    // through by whoever reads the picture.
    struct PictureSource {
        std::filesystem::path directory;
        std::optional<std::string> entry;  // the stored name, when the listing knows it
        bool known = false;                // the listing answered: no entry means no picture
    };
    PictureSource pictureSource(std::string_view game) const;

    // The command Play starts for that game (empty: none selected).
    LaunchCommand launchCommand(std::string_view game);
    // Why Play has nothing to start, after the emulator test; empty when it has.
    ListHint::Parts playRefusal();
    // What the list says while it is empty.
    ListHint::Parts emptyListHint() const;

private:
    std::string gameDirectoryOf(const std::string& storedPath);
    std::string testedByListing(const std::string& storedPath);
    // The emulator test of `file`; with no answer, a game directory the
    // session already has for this stored path stays.
    bool passesEmulatorTest(const std::string& file, const std::string& storedPath);
    const GameListing& pictureListing();

    ListedFolder& folder_;
    EmulatorTest emulatorTest_;
    std::filesystem::path programDir_;
    std::string storedPath_;
    std::int64_t pathEnd_ = 0;  // where readPath() left off in the options file
    std::string gameDirectory_;
    std::string switchString_;

    std::optional<std::string> listedDirectory_;  // game directory the list was filled from
    bool listFilled_ = false;
    bool awaitingTest_ = false;  // the game directory waits for the list's first listing
    GameListing otherListing_;
    std::optional<std::string> otherDirectory_;
};

}  // namespace vdz
