/*
 * Builds places from text alone, so spelt and program stay empty here.
 */
#include "options/emulator_place.h"

#include "options/emulator.h"

#include <utility>

namespace vdz {

EmulatorPlace EmulatorPlace::of(std::string storedPath)
{
    EmulatorPlace place;
    // Worked out first, since the next line moves storedPath away.
    place.folder = Emulator::folderOf(storedPath).value_or(std::string());
    place.storedPath = std::move(storedPath);
    return place;
}

EmulatorPlace EmulatorPlace::inFolder(std::string folder)
{
    EmulatorPlace place;
    place.folder = std::move(folder);
    return place;
}

std::string EmulatorPlace::name() const
{
    return shaped() ? storedPath.substr(folder.size()) : std::string();
}

}  // namespace vdz
