#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/collection/game_listing.h"
#include "catalog/collection/list_hint.h"
#include "options/emulator_place.h"
#include "options/options_record.h"
#include "options/own_switches.h"

namespace vdz {

class ListedFolder;

// What the catalog window decides, apart from its widgets: the stored path and
// switch string read from the options file, the emulator's place they give
// and its test, which listing answers it, the listing preview pictures are
// looked up in, and where Play finds the emulator.
class CatalogSession {
public:
    explicit CatalogSession(ListedFolder& folder);

    // What readPath() found of the options file.
    struct OptionsFound {
        std::filesystem::path location;
        bool opened = false;
        bool empty = false;  // opened, and nothing stored yet
        std::string error;   // why it could not be opened
    };
    const OptionsFound& optionsFound() const { return options_; }

    // What one read of the options file found.
    struct OptionsRead {
        OptionsFound found;
        std::string path;
        std::string switches;
        OptionsRecord record = OptionsRecord::defaults();  // the defaults where none is readable
    };
    // The options file in programDir found and read, once. It waits on the
    // file system, so the caller runs it where it may wait.
    static OptionsRead readOptions(const std::filesystem::path& programDir);

    // GetPath, with what readOptions() found: from the stored path the
    // emulator's place. Where the list is about to show the emulator's
    // folder, its listing looks for the emulator too (Testing until it is in),
    // and the emulator test follows (Testing until it is answered).
    void readPath(OptionsRead read);
    // GetOptions: the switch string, from the read readPath() made.
    void readSwitches();

    // The place's folder once Ready, else empty.
    const std::string& gameDirectory() const;
    const std::string& switchString() const { return switchString_; }
    // The stored settings readSwitches() took (the defaults where none are
    // readable), which a game's own values are laid over.
    const OptionsRecord& options() const { return record_; }
    // The switch string Play passes for a game with these values of its own.
    std::string switchesFor(const OwnSwitches& own) const { return own.switchesFor(switchString_, record_); }
    // The emulator's place as Play takes it: the stored path and, once Ready,
    // the game directory with what the list's listing found of it on disk.
    EmulatorPlace place() const;

    // The list is to show the game directory.
    void fillList();
    // A listing of the list's folder is in. True when what it found moved the
    // game directory away from the list's: fill it again.
    bool listed();
    // The file whose emulator test the session waits for. The test may wait
    // on its file system, so the caller runs it where it may wait and answers
    // through tested().
    const std::optional<std::string>& testWanted() const { return testWanted_; }
    // The test's answer, empty when it gave none in time. True as listed().
    bool tested(std::optional<bool> passed);
    // The emulator test waits for the listing being read, or for its answer.
    bool awaitingListing() const { return state_ == State::Testing; }
    // The list was filled from another directory than the game directory.
    bool listIsStale() const;

    // Where a game's preview picture is to be read, without touching the file
    // system: the list's listing names it (or knows there is none) while it
    // covers the game directory; else the game directory is to be looked
    // through by whoever reads the picture.
    struct PictureSource {
        std::filesystem::path directory;
        std::optional<std::string> entry;  // the stored name, when the listing knows it
        bool known = false;                // the listing answered: no entry means no picture

        // The picture's file: the known entry's, else the one a look through
        // the directory finds for upperName, which waits on its file system.
        std::optional<std::filesystem::path> file(std::string_view upperName) const;
    };
    PictureSource pictureSource(std::string_view game) const;

    // Why Play has nothing to start, after the emulator test; empty when it
    // has: then it starts place() with the switch string.
    ListHint::Parts playRefusal() const;
    // What the list says while it is empty.
    ListHint::Parts emptyListHint() const;

private:
    // Where the stored path stands; readPath() decides it afresh. Seen from
    // outside as optionsFound(), awaitingListing() and gameDirectory().
    //   NoOptions    the options file cannot be opened: no path, no switches
    //   NotEmulator  the path is not the emulator's (its shape or the test says so)
    //   Testing      the list's listing of the path's folder, still being read,
    //                finds the file to test, listed() then; or the test of
    //                testWanted() is out, tested() decides then
    //   Ready        the emulator is there: its folder is the game directory
    enum class State { NoOptions, NotEmulator, Testing, Ready };

    // The state the place's shape and the list's folder give; `had` is the
    // game directory before.
    State decide(const std::string& had);
    State testedByListing(const std::string& had);
    // Asks for the emulator test of `file`; `had` as decide() takes it.
    State test(const std::string& file, const std::string& had);
    bool listShowsGameDirectory() const { return listedDirectory_ && *listedDirectory_ == gameDirectory(); }

    ListedFolder& folder_;
    OptionsFound options_;
    std::string readSwitches_;  // as readPath() read them, for readSwitches()
    std::string switchString_;
    OptionsRecord readRecord_ = OptionsRecord::defaults();  // as readPath() read it
    OptionsRecord record_ = OptionsRecord::defaults();

    State state_ = State::NoOptions;
    std::optional<std::string> testWanted_;
    std::string testHad_;  // the game directory before the test
    EmulatorPlace place_;  // the stored path taken apart; its disk facts come from the listing
    // The folder the list was last filled from (never filled: none): the game
    // directory, or the folder being read for the test when filled while Testing.
    std::optional<std::string> listedDirectory_;
};

}  // namespace vdz
