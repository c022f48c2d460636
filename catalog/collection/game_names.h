#pragma once

#include <string>
#include <string_view>

namespace vdz {

// What a file name makes of an entry of the game folder: the game files
// ("*.gcs") and their preview pictures ("*00.bmp"), in any letter case, and
// which picture belongs to which game. Hidden names are neither.
class GameNames {
public:
    enum class Kind { Other, Game, Picture };

    static Kind kindOf(std::string_view name)
    {
        const std::size_t n = name.size();
        if (n == 0 || name.front() == '.')
            return Kind::Other;  // hidden, and "." / ".."
        // Letters compared with bit 5 set, which folds case for letters only.
        auto is = [&](std::size_t fromEnd, char lower) { return (name[n - fromEnd] | 0x20) == lower; };
        const char last = static_cast<char>(name.back() | 0x20);
        if (last == 's')
            return n >= 4 && name[n - 4] == '.' && is(3, 'g') && is(2, 'c') ? Kind::Game : Kind::Other;
        if (last == 'p')
            return n >= 6 && name[n - 6] == '0' && name[n - 5] == '0' && name[n - 4] == '.' && is(3, 'b') && is(2, 'm')
                ? Kind::Picture
                : Kind::Other;
        return Kind::Other;  // neither "*.gcs" nor "*00.bmp": most names stop here
    }

    // The upper-cased name of a game's preview picture: the first six
    // characters of the game file's name (all of it when shorter), then
    // "00.BMP": ABCDEFGH.GCS gives ABCDEF00.BMP.
    static std::string pictureName(std::string_view gameName);
};

}  // namespace vdz
