#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/collection/game_info.h"

namespace vdz {

// The game information file beside the games, "vadodozav-games.txt": UTF-8
// text a person writes. A record opens with "file: NAME.GCS" (the name in any
// letter case, a-z), then "key: value" lines; a value goes on in lines that
// begin with a blank, where a lone "." is an empty line; "#" lines are
// comments. Unknown keys are kept in the file, unread. A second record of the
// same game adds to the first, its keys winning. A line that cannot be read is
// a problem, never the end of the reading.
class GameInfoFile {
public:
    static constexpr std::string_view kFileName = "vadodozav-games.txt";

    struct Problem {
        enum class Kind {
            NoColon,        // neither "key: value", a comment nor a value's next line
            NoRecord,       // a key before the first "file:" line
            NoKey,          // a value's next line with no key before it
            EmptyFileName,  // "file:" naming nothing
            NotUtf8,        // the line's bytes are no UTF-8 (kept as they are)
            BadYear,        // kept as written, sorts last
            BadPlayers,     // kept as written
        };
        std::size_t line;  // from 1
        Kind kind;
        std::string text;  // the line, or the value looked at
    };

    GameInfoFile() = default;
    static GameInfoFile parse(std::string_view text);

    // The game's information by its file name in any letter case; null when the file has none.
    const GameInfo* find(std::string_view fileName) const;
    std::size_t size() const { return games_.size(); }
    const std::vector<Problem>& problems() const { return problems_; }

    // The file's text with that game's information set to `info`: its record's
    // lines of the keys that changed are replaced, removed or added, every other
    // byte is kept (comments, other records, unknown keys, blank lines, their
    // order, the line ends). A game without a record gets one at the end. The
    // values are written trimmed, as parse() would read them back.
    static std::string withRecord(std::string_view text, std::string_view fileName, const GameInfo& info);

private:
    struct Game {
        std::string upperName;
        GameInfo info;
    };
    // The slot of that upper-cased name: where it is, or the free one it would take.
    std::size_t slotOf(std::string_view upperName) const;
    // The game of that upper-cased name, added when new.
    GameInfo& game(std::string upperName);

    // The games in the order they first came, found by an open-addressed
    // table of their numbers (plus one; 0 is free), a power of two at least
    // twice as large: a hundred thousand records are read without a node each.
    std::vector<Game> games_;
    std::vector<std::uint32_t> slots_;
    std::vector<Problem> problems_;
};

}  // namespace vdz
