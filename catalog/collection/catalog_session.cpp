#include "catalog/collection/catalog_session.h"

#include "catalog/collection/game_names.h"
#include "catalog/collection/list_hint.h"
#include "catalog/collection/listed_folder.h"
#include "options/emulator.h"
#include "options/options_file.h"
#include "platform/os/ascii.h"

#include <utility>

namespace vdz {

CatalogSession::CatalogSession(ListedFolder& folder) : folder_(folder) {}

const std::string& CatalogSession::gameDirectory() const
{
    static const std::string none;
    return state_ == State::Ready ? place_.folder : none;
}

EmulatorPlace CatalogSession::place() const
{
    if (state_ != State::Ready)
        return EmulatorPlace{place_.storedPath, {}, {}, {}};
    EmulatorPlace place = place_;
    // What the list's listing found of the folder, while it lists this one
    // and notes the emulator's entries.
    const GameListing& listing = folder_.listing();
    if (folder_.directory() == place.folder && ascii::iequals(folder_.lookFor(), Emulator::kFileName)
        && !listing.directory().empty()) {
        place.spelt = listing.directory();
        place.program = listing.lookedFor(Emulator::kFileName);
    }
    return place;
}

CatalogSession::State CatalogSession::test(const std::string& file, const std::string& had)
{
    testWanted_ = file;
    testHad_ = had;
    return State::Testing;
}

bool CatalogSession::tested(std::optional<bool> passed)
{
    if (state_ != State::Testing || !testWanted_)
        return false;
    testWanted_.reset();
    // What the session had stays while its folder does not answer.
    const bool there = passed ? *passed : !testHad_.empty() && testHad_ == place_.folder;
    state_ = there ? State::Ready : State::NotEmulator;
    return listedDirectory_ != gameDirectory();
}

CatalogSession::OptionsRead CatalogSession::readOptions(const std::filesystem::path& programDir)
{
    OptionsRead read;
    read.found.location = OptionsFile::locate(programDir);
    OptionsFile file;
    if (!file.open(read.found.location)) {
        read.found.error = file.error();
        return read;
    }
    read.found.opened = true;
    read.found.empty = file.length() == 0;
    OptionsFile::PathAndSwitches stored = file.readPathAndSwitches();
    if (!read.found.empty)
        read.record = file.readChecked().value_or(OptionsRecord::defaults());
    file.close();
    read.path = std::move(stored.path);
    read.switches = std::move(stored.switches);
    return read;
}

void CatalogSession::readPath(OptionsRead read)
{
    const std::string had = gameDirectory();
    testWanted_.reset();
    options_ = std::move(read.found);
    readSwitches_ = std::move(read.switches);
    readRecord_ = std::move(read.record);
    if (!options_.opened) {
        readSwitches_.clear();
        place_ = EmulatorPlace{};
        state_ = State::NoOptions;
        return;
    }
    place_ = EmulatorPlace::of(std::move(read.path));
    state_ = decide(had);
}

void CatalogSession::readSwitches()
{
    switchString_ = readSwitches_;
    record_ = readRecord_;
}

CatalogSession::State CatalogSession::decide(const std::string& had)
{
    if (!place_.shaped())
        return State::NotEmulator;
    const std::string name = place_.name();
    const bool covered = folder_.directory() == place_.folder && folder_.lookFor() == name;
    if (!listedDirectory_ && !covered) {
        // The list is about to show this folder: its one pass tests the emulator too.
        folder_.open(place_.folder, name);
    } else if (!covered || (!folder_.busy() && !folder_.following())) {
        return test(place_.storedPath, had);
    }
    if (folder_.busy())
        return State::Testing;  // decided when the listing is in, never waited for here
    return testedByListing(had);
}

CatalogSession::State CatalogSession::testedByListing(const std::string& had)
{
    // The entry the case-insensitive lookup would pick, judged by the
    // emulator test under its own spelling, which needs no folder scan.
    const GameListing& listing = folder_.listing();
    const std::optional<std::string> entry = listing.lookedFor();
    if (!entry && listing.readError() != 0) {
        // A folder that cannot be read hides the emulator from the listing,
        // yet its exact spelling still finds it: the list then says why it is empty.
        return test(place_.storedPath, had);
    }
    if (listing.directory().empty() || !entry)
        return State::NotEmulator;
    return test((listing.directory() / *entry).string(), had);
}

bool CatalogSession::listed()
{
    // Decided by the test once the listing named what to test.
    if (state_ != State::Testing || testWanted_)
        return false;
    state_ = testedByListing(std::string());
    if (state_ == State::Testing)
        return false;
    // No emulator there after all: the list shows nothing, as for any such path.
    return listedDirectory_ != gameDirectory();
}

void CatalogSession::fillList()
{
    if (state_ == State::Testing) {
        // The folder is being listed; the emulator test decides when it is in.
        listedDirectory_ = folder_.directory();
        return;
    }
    const std::string& directory = gameDirectory();
    if (folder_.directory() != directory)
        folder_.open(directory, directory.empty() ? std::string() : place_.name());
    listedDirectory_ = directory;
}

bool CatalogSession::listIsStale() const
{
    // While the test waits for the listing, the list shows the folder it tests.
    if (state_ == State::Testing)
        return listedDirectory_ != folder_.directory();
    return listedDirectory_ && *listedDirectory_ != gameDirectory();
}

CatalogSession::PictureSource CatalogSession::pictureSource(std::string_view game) const
{
    PictureSource source;
    if (listShowsGameDirectory()) {
        // The list's own index, over the folder as spelt on disk.
        const GameListing& listing = folder_.listing();
        source.directory = listing.directory();
        source.entry = listing.find(GameNames::pictureName(game));
        source.known = true;
    } else {
        source.directory = gameDirectory();
    }
    return source;
}

std::optional<std::filesystem::path> CatalogSession::PictureSource::file(std::string_view upperName) const
{
    if (entry)
        return directory / *entry;
    if (known)
        return std::nullopt;
    const GameListing listing = GameListing::scan(directory);
    const std::optional<std::string> found = listing.find(upperName);
    if (!found)
        return std::nullopt;
    return listing.directory() / *found;
}

ListHint::Parts CatalogSession::playRefusal() const
{
    return ListHint::play(place_.storedPath, gameDirectory());
}

ListHint::Parts CatalogSession::emptyListHint() const
{
    const bool reading = state_ == State::Testing || (folder_.busy() && folder_.listing().gameCount() == 0);
    // The folder as the user finds it on disk, not as the options file keeps it.
    std::string shown = gameDirectory();
    const std::string spelt = folder_.listing().directory().string();
    if (!spelt.empty() && folder_.directory() == gameDirectory())
        shown = spelt.back() == '/' ? spelt : spelt + '/';
    if (gameDirectory().empty())
        shown.clear();
    return ListHint::emptyList(place_.storedPath, shown, reading, folder_.listing().readError());
}

}  // namespace vdz
