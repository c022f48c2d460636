/*
 * Measures reading and saving the game information file at a given number of records. A made-up
 * file is written to a folder of its own, then parsed and, as a floor, merely split into lines,
 * the two paired run by run. After that one record in the middle is edited and saved again and
 * again, each save working on the file the one before left. A shared counter gathers a point for
 * every step that came out right, and the last row shows FAILED when any is absent.
 */
#include "game_info_bench.h"

#include "bench_table.h"

#include "catalog/collection/game_info_file.h"
#include "platform/os/folder_file.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string gameName(std::size_t n)
{
    // Six digits with leading zeros: 42 gives GAME000042.GCS, fourteen characters, well within the
    // buffer.
    char name[32];
    std::snprintf(name, sizeof name, "GAME%06zu.GCS", n);
    return name;
}

// Records as a person writes them: most keys, a comment now and then, a
// description of two lines.
std::string makeFile(std::size_t records)
{
    std::string text = "# game information\n";
    for (std::size_t n = 0; n < records; ++n) {
        // The remainders vary the values without any randomness, so the same count gives the same
        // file. Record 31 gets the year 1981-05, Studio 31 and players 1-4.
        text += "\nfile: " + gameName(n) + "\ntitle: Game number " + std::to_string(n)
            + "\nyear: " + std::to_string(1980 + n % 30) + "-0" + std::to_string(1 + n % 9) + "\ndeveloper: Studio "
            + std::to_string(n % 97) + "\ngenre: Puzzle\nplayers: 1-" + std::to_string(1 + n % 4)
            + "\ndescription: The first line of what the game is about.\n  And a second one, a little longer.\n";
        // Records 0, 50, 100 and so on also carry a comment line and a key of the x- kind, so the
        // parser meets both.
        if (n % 50 == 0)
            text += "# a note\nx-rating: 4\n";
    }
    return text;
}

}  // namespace

void GameInfoBench::run(BenchTable& table, const fs::path& workDir, std::size_t records, int runs)
{
    const fs::path folder = workDir / ("game-info-" + std::to_string(records));
    fs::create_directories(folder);
    const fs::path file = folder / vdz::GameInfoFile::kFileName;
    // The stream is a temporary, closed and flushed at the end of this statement, so the whole
    // file is there before the first read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << makeFile(records);

    std::vector<double> ours;
    std::vector<double> floors;
    std::size_t found = 0;
    const auto floor = [&] {
        // The file's lines read, nothing made of them.
        const auto start = Clock::now();
        {
            // The inner braces free the lines before the clock is read; the parse below is scoped
            // likewise, so both times include giving the memory back.
            std::ifstream in(file, std::ios::binary);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);)
                lines.push_back(std::move(line));
            found += lines.size() > 0;
        }
        floors.push_back(since(start));
    };
    const auto read = [&] {
        const auto start = Clock::now();
        {
            int error = 0;
            const std::optional<std::string> bytes = vdz::FolderFile::read(file, error);
            const vdz::GameInfoFile parsed = vdz::GameInfoFile::parse(bytes ? *bytes : std::string_view());
            // A point is given only when the parse found every record, so a fast but incomplete
            // read shows up in the final row.
            found += parsed.size() == records;
        }
        ours.push_back(since(start));
    };
    // Each pair in turn the other way round, so neither inherits the other's heap.
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            floor();
            read();
        } else {
            read();
            floor();
        }
    }
    table.addPaired("game information read, " + std::to_string(records) + " records (ms)", ours, floors, 1.5,
                    "the file's lines read");

    // One record changed and saved as the dialog saves it: the file read
    // again, the record's lines replaced, the file replaced.
    std::vector<double> saves;
    int error = 0;
    // The record is copied out before the parsed file, a temporary, goes away at the end of the
    // statement. It needs at least one record: with 1,000 of them, number 500 is the one edited.
    vdz::GameInfo info = *vdz::GameInfoFile::parse(vdz::FolderFile::read(file, error).value_or(std::string()))
                              .find(gameName(records / 2));
    for (int run = 0; run < runs; ++run) {
        // A new title each run, so every save truly changes the file.
        info.title = "Edited " + std::to_string(run);
        const auto start = Clock::now();
        const std::optional<std::string> old = vdz::FolderFile::read(file, error);
        const std::string updated =
            vdz::GameInfoFile::withRecord(old ? *old : std::string_view(), gameName(records / 2), info);
        const int saved = vdz::FolderFile::replace(folder, std::string(vdz::GameInfoFile::kFileName), updated);
        saves.push_back(since(start));
        found += saved == 0;
    }
    // Each run earns three points: the lines read, the parse complete, the save returning 0. Five
    // runs must therefore reach 15.
    table.addAbsolute("game information, one record of " + std::to_string(records) + " saved (ms)",
                      BenchTable::median(saves), 250, found == static_cast<std::size_t>(3 * runs) ? "" : "FAILED");
}
