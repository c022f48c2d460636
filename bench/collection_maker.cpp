#include "collection_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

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
    // A letter and five digits first, so every game's picture name is its own.
    std::string number = std::to_string(i % 100000);
    number.insert(0, 5 - number.size(), '0');
    return std::string(1, kStems[i % 8][0]) + number + " " + kStems[i % 8] + kExtensions[(i / 8) % 4];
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
