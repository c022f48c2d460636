#include "catalog/collection/catalog_session.h"

#include "catalog/collection/game_names.h"
#include "catalog/collection/list_hint.h"
#include "catalog/collection/listed_folder.h"
#include "options/emulator.h"
#include "options/options_file.h"

#include <utility>

namespace vdz {

CatalogSession::CatalogSession(ListedFolder& folder, std::filesystem::path programDir)
    : folder_(folder),
      emulatorTest_([](const std::string& file) { return std::optional<bool>(Emulator::isEmulatorPath(file)); }),
      programDir_(std::move(programDir))
{
}

void CatalogSession::setEmulatorTest(EmulatorTest test)
{
    emulatorTest_ = std::move(test);
}

bool CatalogSession::passesEmulatorTest(const std::string& file, const std::string& storedPath)
{
    if (const std::optional<bool> passed = emulatorTest_(file))
        return *passed;
    // What the session had stays while its folder does not answer.
    return !gameDirectory_.empty() && storedPath.starts_with(gameDirectory_)
        && storedPath.size() == gameDirectory_.size() + Emulator::kFileName.size();
}

void CatalogSession::readPath()
{
    OptionsFile file;
    if (!file.open(OptionsFile::locate(programDir_))) {
        storedPath_.clear();
        pathEnd_ = -1;
        gameDirectory_.clear();
        return;
    }
    const OptionsFile::PathRead read = file.readPath();
    storedPath_ = read.path;
    pathEnd_ = read.position;
    file.close();
    gameDirectory_ = gameDirectoryOf(storedPath_);
}

void CatalogSession::readSwitches()
{
    OptionsFile file;
    if (!file.open(OptionsFile::locate(programDir_))) {
        switchString_.clear();
        return;
    }
    switchString_ = file.readSwitches(pathEnd_);
}

std::string CatalogSession::gameDirectoryOf(const std::string& storedPath)
{
    awaitingTest_ = false;
    const std::optional<std::string> folder = Emulator::folderOf(storedPath);
    if (!folder)
        return Emulator::gameDirectory(storedPath);
    const std::string name = storedPath.substr(folder->size());
    const bool covered = folder_.directory() == folder && folder_.lookFor() == name;
    if (!listFilled_ && !covered) {
        // The list is about to show this folder: its one pass tests the emulator too.
        folder_.open(*folder, name);
    } else if (!covered || (!folder_.busy() && !folder_.following())) {
        return passesEmulatorTest(storedPath, storedPath) ? *folder : std::string();
    }
    if (folder_.busy()) {
        awaitingTest_ = true;  // decided when the listing is in, never waited for here
        return {};
    }
    return testedByListing(storedPath);
}

std::string CatalogSession::testedByListing(const std::string& storedPath)
{
    // The entry the case-insensitive lookup would pick, judged by the
    // emulator test under its own spelling, which needs no folder scan.
    const GameListing& listing = folder_.listing();
    const std::optional<std::string> entry = listing.lookedFor();
    if (!entry && listing.readError() != 0) {
        // A folder that cannot be read hides the emulator from the listing,
        // yet its exact spelling still finds it: the list then says why it is empty.
        return passesEmulatorTest(storedPath, storedPath) ? Emulator::folderOf(storedPath).value_or(std::string())
                                                          : std::string();
    }
    if (listing.directory().empty() || !entry
        || !passesEmulatorTest((listing.directory() / *entry).string(), storedPath))
        return {};
    return Emulator::folderOf(storedPath).value_or(std::string());
}

void CatalogSession::settle()
{
    // As long as the emulator test itself may take.
    if (awaitingTest_)
        folder_.wait(kSettleBound);
}

bool CatalogSession::listed()
{
    if (!awaitingTest_)
        return false;
    awaitingTest_ = false;
    gameDirectory_ = testedByListing(storedPath_);
    // No emulator there after all: the list shows nothing, as for any such path.
    return listedDirectory_ != gameDirectory_;
}

void CatalogSession::fillList()
{
    listFilled_ = true;
    if (awaitingTest_) {
        // The folder is being listed; the emulator test decides when it is in.
        listedDirectory_ = folder_.directory();
    } else {
        if (folder_.directory() != gameDirectory_) {
            const std::string emulatorName =
                gameDirectory_.empty() ? std::string() : storedPath_.substr(gameDirectory_.size());
            folder_.open(gameDirectory_, emulatorName);
        }
        listedDirectory_ = gameDirectory_;
    }
    otherDirectory_.reset();
    otherListing_ = GameListing();
}

bool CatalogSession::listIsStale() const
{
    // While the test waits for the listing, the list shows the folder it tests.
    if (awaitingTest_)
        return listedDirectory_ != folder_.directory();
    return listedDirectory_ && *listedDirectory_ != gameDirectory_;
}

const GameListing& CatalogSession::pictureListing()
{
    if (listedDirectory_ && *listedDirectory_ == gameDirectory_)
        return folder_.listing();
    if (!otherDirectory_ || *otherDirectory_ != gameDirectory_) {
        otherListing_ = GameListing::scan(gameDirectory_);
        otherDirectory_ = gameDirectory_;
    }
    return otherListing_;
}

std::optional<std::filesystem::path> CatalogSession::pictureFor(std::string_view game)
{
    const GameListing& listing = pictureListing();
    const std::optional<std::string> found = listing.find(GameNames::pictureName(game));
    if (!found)
        return std::nullopt;
    return listing.directory() / *found;
}

CatalogSession::PictureSource CatalogSession::pictureSource(std::string_view game) const
{
    PictureSource source;
    if (listedDirectory_ && *listedDirectory_ == gameDirectory_) {
        const GameListing& listing = folder_.listing();
        source.directory = listing.directory();
        source.entry = listing.find(GameNames::pictureName(game));
        source.known = true;
    } else {
        source.directory = gameDirectory_;
    }
    return source;
}

ListHint::Parts CatalogSession::playRefusal()
{
    settle();
    return ListHint::play(storedPath_, gameDirectory_);
}

ListHint::Parts CatalogSession::emptyListHint() const
{
    const bool reading = awaitingTest_ || (folder_.busy() && folder_.listing().gameCount() == 0);
    // The folder as the user finds it on disk, not as the options file keeps it.
    std::string shown = gameDirectory_;
    const std::string spelt = folder_.listing().directory().string();
    if (!spelt.empty() && folder_.directory() == gameDirectory_)
        shown = spelt.back() == '/' ? spelt : spelt + '/';
    if (gameDirectory_.empty())
        shown.clear();
    return ListHint::emptyList(storedPath_, shown, reading, folder_.listing().readError());
}

LaunchCommand CatalogSession::launchCommand(std::string_view game)
{
    settle();
    return LaunchCommand::build(gameDirectory_, game, switchString_);
}

}  // namespace vdz
