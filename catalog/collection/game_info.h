#pragma once

#include <string>

namespace vdz {

// What the game information file tells of one game; empty where it says nothing.
struct GameInfo {
    std::string title;
    std::string sortTitle;
    std::string year;
    std::string developer;
    std::string publisher;
    std::string genre;
    std::string players;
    std::string description;  // lines joined by '\n'

    bool operator==(const GameInfo&) const = default;

    // What the list sorts the game by: the sort title, else the title, else the file name.
    const std::string& sortName(const std::string& fileName) const
    {
        return !sortTitle.empty() ? sortTitle : !title.empty() ? title : fileName;
    }

    // The checked forms: "1987", "1987-05", "1987-05-14"; "2", "1-4".
    static bool validYear(const std::string& year);
    static bool validPlayers(const std::string& players);
    // A valid year as yyyymmdd (month and day 0 where not given); 0 for none
    // or one not valid, which sorts last.
    static int yearKey(const std::string& year);
};

}  // namespace vdz
