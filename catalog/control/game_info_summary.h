#pragma once

#include <QStringList>

#include <string_view>

namespace vdz {

struct GameInfo;

// What a game's row tells of it in its tooltip: the file name, then what the
// game information file says (year, developer, publisher, genre, players, the
// description's first lines).
class GameInfoSummary {
public:
    static QStringList lines(std::string_view fileName, const GameInfo& info);
};

}  // namespace vdz
