/*
 * Chooses the words for an empty list or for a Play that cannot start. In forEmptyList() the first
 * state that applies wins: still reading, no game folder, a failed listing, no games. The
 * folderless case is left to forPlay(), so both places give the same reason.
 */
#include "catalog/list_hint.h"

#include <system_error>

namespace vdz {

namespace {

constexpr const char* kNoEmulator = "No emulator chosen yet.\nChoose arvoline.exe in Options (Ctrl+O).";
constexpr const char* kNotEmulator =
    "The Game Path in Options is not the emulator.\nChoose arvoline.exe in Options (Ctrl+O).";

}  // namespace

std::string ListHint::forEmptyList(const std::string& storedPath, const std::string& gameDirectory, bool reading,
                                   int readError)
{
    if (reading)
        return {};
    if (gameDirectory.empty())
        return forPlay(storedPath, gameDirectory);
    if (readError != 0)
        return "The game folder " + gameDirectory + " cannot be read: " + std::generic_category().message(readError)
            + ".";
    return "No games (*.gcs) in " + gameDirectory + ".\nPut the games beside arvoline.exe.";
}

std::string ListHint::forPlay(const std::string& storedPath, const std::string& gameDirectory)
{
    if (!gameDirectory.empty())
        return {};
    // A stored path without a folder means that the path failed the emulator test.
    return storedPath.empty() ? kNoEmulator : kNotEmulator;
}

}  // namespace vdz
