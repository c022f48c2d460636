/*
 * Times the full-screen view with keys sent straight to it and weighs the memory it adds. The
 * catalog's list is built and painted first, so its memory reading can serve as the floor; the
 * screen then opens over that list's own rows and selection. Rounds of Home, Down, Page Down and
 * End go through one timing lambda, and the slowest key of each group lands in the table beside
 * one frame.
 */
#include "big_screen_bench.h"

#include "collection_maker.h"

#include "bench_table.h"

#include "catalog/collection/game_listing.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_order_model.h"
#include "catalog/window/big_screen.h"
#include "catalog/window/big_screen_list.h"
#include "catalog/window/game_list_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's resident memory now, in MB.
double residentMb()
{
    // The kernel writes the figure in kB after the label, so a line holding 204800 kB gives 200; a
    // system without this file gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

}  // namespace

void BigScreenBench::run(BenchTable& table, std::size_t games, int runs)
{
    QWidget host;
    host.resize(200, 300);
    auto* list = new vdz::GameListView(&host);
    list->setGeometry(8, 8, 153, 186);  // the catalog's list
    list->games().setListing(CollectionMaker::listing(games));
    host.show();
    QApplication::processEvents();
    const double catalogMb = residentMb();

    vdz::BigScreen::Catalog catalog;
    catalog.rows = &list->ordered();
    catalog.selection = list->selectionModel();
    // The row given is a place in the shown order; gameAt turns it into the listing's own row
    // before the name is looked up.
    catalog.gameAt = [list](int row) { return std::string(list->games().name(list->gameAt(row))); };
    catalog.pictureOf = [](const std::string&) { return std::optional<vdz::PreviewLoader::Request>(); };
    vdz::BigScreen screen(std::move(catalog), nullptr);
    screen.setGeometry(0, 0, 1920, 1080);
    screen.show();
    QApplication::processEvents();

    // Key to Big Screen repainted, the catalog's selection moved with it.
    auto key = [&](Qt::Key code) {
        // sendEvent returns only once the key is handled and repaint paints at once, so both fall
        // inside the clock.
        const Clock::time_point start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&screen, &press);
        screen.repaint();
        return msSince(start);
    };
    std::vector<double> moves;
    std::vector<double> jumps;
    // With runs at 5 this makes 15 rounds: 900 moves and 30 jumps. At least one run is needed, for
    // the maxima below are taken from these vectors.
    for (int r = 0; r < runs * 3; ++r) {
        key(Qt::Key_Home);
        for (int i = 0; i < 30; ++i) {
            moves.push_back(key(Qt::Key_Down));
            moves.push_back(key(Qt::Key_PageDown));
        }
        jumps.push_back(key(Qt::Key_End));
        jumps.push_back(key(Qt::Key_Home));
    }
    // Each round ends with Home, so any other row here means the keys did not do their work and
    // the times are worthless.
    if (screen.list().current() != 0)
        std::abort();
    const double bigMb = residentMb();

    const std::string n = std::to_string(games);
    table.addAbsolute("big screen, Down and Page Down, " + n + " games (ms)",
                      *std::max_element(moves.begin(), moves.end()), 16, "the slowest key to repainted; one frame");
    table.addAbsolute("big screen, Home and End, " + n + " games (ms)", *std::max_element(jumps.begin(), jumps.end()),
                      16, "the slowest key to repainted; one frame");
    table.add("big screen open, resident memory, " + n + " games (MB)", bigMb, catalogMb, 1.2,
              "the catalog's list alone, the same process");
}
