/*
 * Picks the one hint that applies by testing causes in a fixed order, so a missing emulator
 * outranks an unreadable folder, which outranks one without games.
 */
#include "catalog/collection/list_hint.h"

namespace vdz {

ListHint::Parts ListHint::emptyList(const std::string& storedPath, const std::string& gameDirectory, bool reading,
                                    int readError)
{
    // Until the first listing is in, an empty list proves nothing.
    if (reading)
        return {};
    if (gameDirectory.empty())
        return play(storedPath, gameDirectory);
    if (readError != 0)
        return {Kind::Unreadable, gameDirectory, readError};
    return {Kind::NoGames, gameDirectory, 0};
}

ListHint::Parts ListHint::play(const std::string& storedPath, const std::string& gameDirectory)
{
    if (!gameDirectory.empty())
        return {};
    return {storedPath.empty() ? Kind::NoEmulator : Kind::NotEmulator, {}, 0};
}

}  // namespace vdz
