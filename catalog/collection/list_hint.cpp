/*
 * Chooses why the list is empty or Play has nothing to start, and puts that reason into English.
 * emptyList() hands the emulator cases to play(), so both places give the same answer for them.
 */
#include "catalog/collection/list_hint.h"

#include <system_error>

namespace vdz {

ListHint::Parts ListHint::emptyList(const std::string& storedPath, const std::string& gameDirectory, bool reading,
                                    int readError)
{
    if (reading)
        return {};
    // Without an emulator folder nothing was listed, so this is decided before the read error is
    // looked at.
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
    // A stored path without a folder means a path was given but failed the emulator test.
    return {storedPath.empty() ? Kind::NoEmulator : Kind::NotEmulator, {}, 0};
}

std::string ListHint::text(const Parts& parts)
{
    switch (parts.kind) {
    case Kind::None:
        return {};
    case Kind::NoEmulator:
        return "No emulator chosen yet.\nChoose arvoline.exe in Options (Ctrl+O).";
    case Kind::NotEmulator:
        return "The Game Path in Options is not the emulator.\nChoose arvoline.exe in Options (Ctrl+O).";
    case Kind::Unreadable:
        return "The game folder " + parts.folder + " cannot be read: " + std::generic_category().message(parts.error)
            + ".";
    case Kind::NoGames:
        return "No games (*.gcs) in " + parts.folder + ".\nPut the games beside arvoline.exe.";
    }
    // Every enumerator returns above; this covers a value outside the enum.
    return {};
}

}  // namespace vdz
