// Any bytes at all as a game information file: the reader must not crash,
// writing a game's own information back must change no byte, and an edit
// must read back as it was made.
#include "catalog/collection/game_info_file.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const vdz::GameInfoFile file = vdz::GameInfoFile::parse(text);
    // The first record's game, if any.
    std::string game;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (line.rfind("file:", 0) == 0 && line.size() > 5 && file.find(line.substr(5)) != nullptr) {
            game = line.substr(5);
            break;
        }
        at = end + 1;
    }
    vdz::GameInfo info;
    if (const vdz::GameInfo* known = game.empty() ? nullptr : file.find(game)) {
        info = *known;
        if (vdz::GameInfoFile::withRecord(text, game, info) != text)
            std::abort();
    } else {
        game = "FUZZ.GCS";
    }
    info.title = "Edited";
    info.year = "1999-12";
    info.description = "two\n\nlines";
    const std::string edited = vdz::GameInfoFile::withRecord(text, game, info);
    const vdz::GameInfoFile reread = vdz::GameInfoFile::parse(edited);
    const vdz::GameInfo* read = reread.find(game);
    if (!read || read->title != info.title || read->year != info.year || read->description != info.description)
        std::abort();
    return 0;
}
