// Measures the catalog against the floors it is judged by, side by side in one
// run, and prints one table of medians and ratios.
//   catalog_bench [--sizes 1000,10000,100000] [--find-sizes 100000,1000000]
//                 [--library-sizes 1000000] [--info-sizes 100000] [--big-sizes 1000000]
//                 [--runs 5] [--dir FOLDER]
#include "bench_table.h"
#include "big_screen_bench.h"
#include "collection_maker.h"
#include "find_bench.h"
#include "game_info_bench.h"
#include "gamepad_idle_bench.h"
#include "held_key_bench.h"
#include "library_bench.h"
#include "process_probe.h"
#include "readdir_loop.h"

#include "catalog/collection/game_listing.h"
#include "catalog/collection/game_names.h"
#include "catalog/control/preview_picture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto median = &BenchTable::median;

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
    std::vector<std::size_t> sizes{1000, 10000, 100000};
    std::vector<std::size_t> findSizes{100000, 1000000};
    std::vector<std::size_t> bigSizes{1000000};
    std::vector<std::size_t> librarySizes{1000000};
    std::vector<std::size_t> infoSizes{100000};
    int runs = 5;
    fs::path dir = fs::temp_directory_path() / "vadodozav-bench";
};

// Reads flag and value in pairs, so "--runs 3 --sizes 1000" is two steps. A last flag without a
// value is not read, and an unknown flag is skipped along with its value.
Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--runs") {
            options.runs = std::max(1, std::stoi(value));
        } else if (flag == "--dir") {
            options.dir = value;
        } else if (flag == "--sizes" || flag == "--find-sizes" || flag == "--library-sizes" || flag == "--info-sizes"
                   || flag == "--big-sizes") {
            std::vector<std::size_t>& sizes = flag == "--sizes" ? options.sizes
                : flag == "--find-sizes"                        ? options.findSizes
                : flag == "--big-sizes"                         ? options.bigSizes
                : flag == "--info-sizes"                        ? options.infoSizes
                                                                : options.librarySizes;
            // The given list replaces the defaults: "--sizes 1000,5000" leaves just those two. An
            // empty value leaves no sizes, and the loops over them then do nothing.
            sizes.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                sizes.push_back(std::stoul(item));
        }
    }
    return options;
}

// Times a full scan of the folder against a bare readdir loop, in pairs, and reports both medians.
// The game count is checked inside the timed work; a mismatch is told on stderr, but its time
// still counts.
void benchListing(BenchTable& table, const fs::path& dir, std::size_t games, int runs)
{
    std::vector<double> floor;
    std::vector<double> ours;
    // Small folders take well under a millisecond: many rounds a run (a few
    // hundred at 1000 games, a few at 100,000) keep the medians steady.
    const std::size_t perRun = std::clamp<std::size_t>(200000 / std::max<std::size_t>(games, 1), 3, 200);
    // With 5 runs, 1000 games give 200 a run and 1000 rounds; 10000 give 20 and 100; 100000 give
    // 2, raised to 3, and 15. The inner max keeps 0 games from dividing by zero.
    const int rounds = runs * static_cast<int>(perRun);
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first so neither always meets a warmer cache.
        auto bare = [&] { floor.push_back(millisecondsOf([&] { ReaddirLoop::run(dir); })); };
        auto scan = [&] {
            ours.push_back(millisecondsOf([&] {
                const auto listing = vdz::GameListing::scan(dir);
                if (listing.gameCount() != games)
                    std::fprintf(stderr, "listed %zu of %zu games\n", listing.gameCount(), games);
            }));
        };
        if (r % 2) {
            bare();
            scan();
        } else {
            scan();
            bare();
        }
    }
    table.add("listing, " + std::to_string(games) + " games (ms)", median(ours), median(floor), 1.2, "readdir loop");
}

// Looks up the picture names of 100000 randomly drawn games. They are drawn and copied before the
// clock starts, so the time holds the name conversion and the find. The folder needs at least one
// game, as the index is taken modulo their count.
void benchPreviewLookup(BenchTable& table, const fs::path& dir, std::size_t games)
{
    const auto listing = vdz::GameListing::scan(dir);
    std::vector<std::string> names;
    // A fixed seed draws the same sequence on every run, so runs can be compared.
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i)
        names.push_back(std::string(listing.game(random() % listing.gameCount())));
    std::size_t found = 0;
    const double ms = millisecondsOf([&] {
        for (const std::string& name : names)
            found += listing.find(vdz::GameNames::pictureName(name)).has_value();
    });
    // A total of 50 ms is 50000 us over 100000 lookups, or 0.5 us each.
    const double perLookupUs = ms * 1000.0 / static_cast<double>(names.size());
    table.addAbsolute("preview lookup, " + std::to_string(games) + " games (us each)", perLookupUs, 1.0,
                      "under 1 us; " + std::to_string(found) + " of 100000 found");
}

// The pixels follow from x and y alone, so each run decodes the same picture: 640 x 480 x 3 =
// 921600 bytes of them.
fs::path writePreview(const fs::path& dir)
{
    QImage image(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const fs::path file = dir / "BENCH000.BMP";
    image.save(QString::fromStdString(file.string()), "BMP");
    return file;
}

// The floor decodes and scales with plain Qt; ours goes through PreviewPicture and also makes the
// QPixmap, which needs the QApplication main has built. Five runs give 20 samples of each.
void benchPreviewLoad(BenchTable& table, const fs::path& dir, int runs)
{
    const QString file = QString::fromStdString(writePreview(dir).string());
    const QSize frame(241, 177);  // the preview frame
    std::vector<double> floor;
    std::vector<double> ours;
    for (int r = 0; r < runs * 4; ++r) {
        floor.push_back(millisecondsOf([&] {
            QImageReader reader(file);
            const QImage decoded = reader.read();
            const QImage scaled = decoded.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // A null image means nothing was decoded, and its short time would spoil the median,
            // so the whole bench stops.
            if (scaled.isNull())
                std::abort();
        }));
        ours.push_back(millisecondsOf([&] {
            const QImage picture = vdz::PreviewPicture::load(file);
            const QPixmap shown =
                QPixmap::fromImage(picture.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            if (shown.isNull())
                std::abort();
        }));
    }
    table.add("preview load and stretch, 640x480 BMP (ms)", median(ours), median(floor), 1.5,
              "decode + one smooth scale");
}

long peakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // A high-water mark, in kilobytes on Linux: it never falls, so the difference of two readings
    // shows just what rose above the earlier peak.
    return usage.ru_maxrss;
}

// Measures how fast a 54-byte file claiming some 10.8 GB of pixels (60000 x 60000 x 3 bytes) is
// turned down, and whether memory grows for it.
void benchAbsurdHeader(BenchTable& table, const fs::path& dir)
{
    // A BMP header claiming 60000 x 60000 pixels, and nothing behind it.
    std::string header(54, '\0');
    // BMP stores numbers with the low byte first: 60000 is 0xEA60 and is written as 60 EA 00 00.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    header[0] = 'B';
    header[1] = 'M';
    // The 14-byte file header gives the file's size and where the pixels start, both 54; the info
    // header behind it is 40 bytes long.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);
    put32(22, 60000);
    // Planes and bits per pixel are two-byte fields; their high bytes stay zero from the fill.
    header[26] = 1;
    header[28] = 24;
    const fs::path file = dir / "HUGE0000.BMP";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first load.
    std::ofstream(file, std::ios::binary).write(header.data(), static_cast<std::streamsize>(header.size()));
    const QString name = QString::fromStdString(file.string());

    const long before = peakRssKb();
    std::vector<double> times;
    bool refused = true;
    for (int i = 0; i < 200; ++i)
        times.push_back(millisecondsOf([&] { refused = refused && vdz::PreviewPicture::load(name).isNull(); }));
    const long grown = peakRssKb() - before;
    table.addAbsolute(
        "absurd preview header, 60000x60000 (ms)", median(times), 0.1,
        std::string(refused ? "refused" : "NOT refused") + ", peak memory +" + std::to_string(grown) + " KB");
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first so that a process started as a probe's child does its part without the bench's
    // own setup; a negative result means this is the bench itself.
    if (const int child = ProcessProbe::runChild(argc, argv); child >= 0)
        return child;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Outside a desktop session, a runtime folder of its own as a session gives
    // one (Qt warns at every start without it); the timed children inherit it.
    std::optional<QTemporaryDir> runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The folder lives in the optional until main returns and is removed then; when it cannot
        // be made, the variable stays unset.
        runtimeDir.emplace();
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    // Has to follow the variables above, as Qt picks its platform here. It also takes Qt's own
    // options out of argc and argv, so parse sees what is left, still in pairs.
    QApplication app(argc, argv);
    const Options options = parse(argc, argv);
    fs::create_directories(options.dir);

    BenchTable table;
    std::vector<fs::path> folders;
    for (std::size_t games : options.sizes) {
        std::fprintf(stderr, "preparing %zu games...\n", games);
        // folders[i] belongs to options.sizes[i]; the loops below rely on this shared index.
        folders.push_back(CollectionMaker::make(options.dir, games));
    }
    for (std::size_t i = 0; i < options.sizes.size(); ++i)
        benchListing(table, folders[i], options.sizes[i], options.runs);
    for (std::size_t i = 0; i < options.sizes.size(); ++i)
        benchPreviewLookup(table, folders[i], options.sizes[i]);
    benchPreviewLoad(table, options.dir, options.runs);
    benchAbsurdHeader(table, options.dir);
    for (std::size_t games : options.findSizes)
        FindBench::run(table, games, options.runs);
    for (std::size_t games : options.bigSizes)
        BigScreenBench::run(table, games, options.runs);
    for (std::size_t games : options.librarySizes)
        LibraryBench::run(table, options.dir, games, options.runs);
    for (std::size_t records : options.infoSizes)
        GameInfoBench::run(table, options.dir, records, options.runs);
    for (std::size_t i = 0; i < options.sizes.size(); ++i) {
        if (options.sizes[i] >= 100000)
            FindBench::runRenames(table, folders[i], options.sizes[i]);
    }
    GamepadIdleBench::run(table);
    HeldKeyBench::run(table, options.dir);
    ProcessProbe::bench(table, argv[0], options.dir, folders, options.sizes, options.runs);
    table.print();
    std::printf("\n%s\n", table.allMet() ? "every target met" : "some targets MISSED");
    // Missed targets do not change the exit status; a script has to read the last line printed.
    return 0;
}
