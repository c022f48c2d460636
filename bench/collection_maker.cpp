#include "collection_maker.h"

#include "catalog/collection/game_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace

std::string CollectionMaker::gameName(std::size_t i)
{
    static const char* const kExtensions[] = {".gcs", ".GCS", ".Gcs", ".gCs"};
    static const char* const kStems[] = {"Galaxy", "rocket", "PUZZLE", "Tank", "maze", "Orbit", "CAVERN", "sea"};
    // A character and five digits first, so every game's picture name is its
    // own: the stem's initial in the first 100,000 games, then a mark of each
    // further 100,000 that no initial equals in any case. Past the marks the
    // block's number joins the name too, which then stays distinct all the same.
    static constexpr std::string_view kBlockMarks = "123456789ABDEFHIJKLNQUVWXYZ";
    const std::size_t block = i / 100000;
    std::string number = std::to_string(i % 100000);
    number.insert(0, 5 - number.size(), '0');
    const char first = block == 0 ? kStems[i % 8][0] : kBlockMarks[(block - 1) % kBlockMarks.size()];
    std::string name = std::string(1, first) + number + " " + kStems[i % 8];
    if (block > kBlockMarks.size())
        name.append("-").append(std::to_string(block));
    return name + kExtensions[(i / 8) % 4];
}

fs::path CollectionMaker::make(const fs::path& root, std::size_t games)
{
    const fs::path dir = root / ("games-" + std::to_string(games));
    const fs::path done = dir / ".complete";
    if (fs::exists(done))
        return dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::size_t i = 0; i < games; ++i) {
        const std::string name = gameName(i);
        touch(dir / name);
        if (i % 10 == 0) {
            // Named from the game's first six characters, in varied case.
            std::string picture = name.substr(0, 6) + (i % 20 == 0 ? "00.bmp" : "00.BMP");
            touch(dir / picture);
        }
        if (i % 20 == 0)
            touch(dir / ("notes" + std::to_string(i) + ".txt"));
        if (i % 1000 == 0)
            fs::create_directory(dir / ("folder" + std::to_string(i) + ".gcs"));
    }
    touch(done);
    return dir;
}

vdz::GameListing CollectionMaker::listing(std::size_t games)
{
    static const char* const kStems[] = {"Castle", "Dragon", "Galaxy", "Maze", "Orbit", "Rocket", "Tank", "Tower"};
    vdz::GameListing listing;
    const std::size_t perStem = (games + 7) / 8;
    for (const char* stem : kStems) {
        for (std::size_t n = 1; n <= perStem && listing.gameCount() < games; ++n)
            listing.insertGame(listing.gameCount(), std::string(stem) + " " + std::to_string(n) + ".gcs");
    }
    return listing;
}
