#include "catalog/collection/game_names.h"

#include "platform/os/ascii.h"

namespace vdz {

std::string GameNames::pictureName(std::string_view gameName)
{
    // Characters, not bytes: a UTF-8 character is never cut in two.
    std::size_t end = 0;
    int characters = 0;
    while (end < gameName.size()) {
        const auto byte = static_cast<unsigned char>(gameName[end]);
        const bool continuation = (byte & 0xC0) == 0x80;
        if (!continuation && characters == 6)
            break;
        if (!continuation)
            ++characters;
        ++end;
    }
    return ascii::toUpper(gameName.substr(0, end)) + "00.BMP";
}

}  // namespace vdz
