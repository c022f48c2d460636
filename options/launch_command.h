#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vdz {

struct EmulatorPlace;

// The command Play starts. Never handed to a shell: the program and its
// arguments travel as they are.
struct LaunchCommand {
    std::string program;                 // file to execute
    std::vector<std::string> arguments;  // argv[1..]: game name (when any), then the switches
    std::string workingDirectory;        // where it starts; empty: the one inherited

    // The command as one text: game directory, "arvoline", a blank, the game
    // name and the switch string, joined as they are. For messages only.
    std::string text;

    // Program: the game directory's "arvoline.exe" in any letter case; with an
    // empty game directory, "arvoline" or "arvoline.exe" found on PATH.
    // Arguments: the game name as one argument (none when empty), then the
    // switch string split on blanks. Working directory: the game directory as
    // spelt on disk; none (inherited) when the game directory is empty.
    // The place's folder is the game directory; what a listing found of it on
    // disk is taken as it is, and only what it did not find is looked up.
    static LaunchCommand build(const EmulatorPlace& place, std::string_view gameName, std::string_view switches);
    // The arguments alone, as build() makes them; asks nothing of the file system.
    static std::vector<std::string> argumentsOf(std::string_view gameName, std::string_view switches);
};

}  // namespace vdz
