/*
 * Measures Find over the catalog's list in two settings. The first types, erases and pages through
 * a listing made in memory, and sets the first key beside a bare substring pass over the same
 * names. The second renames real files while a text that matches every game is in the field, and
 * times the list taking each change in. Both drive the real widgets on the calling thread and
 * force a repaint before the clock stops, so a time covers what a user would wait for.
 */
#include "find_bench.h"

#include "bench_table.h"
#include "collection_maker.h"

#include "catalog/collection/folder_changes.h"
#include "catalog/collection/game_listing.h"
#include "catalog/control/folded_names.h"
#include "catalog/control/game_filter_model.h"
#include "catalog/control/game_list_model.h"
#include "catalog/window/find_field.h"
#include "catalog/window/game_list_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

void FindBench::run(BenchTable& table, std::size_t games, int runs)
{
    QWidget host;
    host.resize(200, 300);
    auto* list = new vdz::GameListView(&host);
    list->setGeometry(8, 8, 153, 186);  // the catalog's list
    auto* field = new vdz::FindField(*list, &host);
    list->games().setListing(CollectionMaker::listing(games));
    host.show();
    QApplication::processEvents();

    // Key to new row count, the list repainted.
    auto key = [&](Qt::Key code, const QString& text) {
        // The row count is asked for before the repaint, so whatever the model does to answer it
        // counts in the time; repaint paints at once, where update would leave it for later.
        const Clock::time_point start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        const int rows = list->model()->rowCount();
        list->viewport()->repaint();
        const double ms = msSince(start);
        if (rows < 0)
            std::abort();
        return ms;
    };

    std::vector<double> first;
    std::vector<double> slowest;
    std::vector<double> bare;
    std::vector<double> moves;
    for (int r = 0; r < runs * 3; ++r) {
        // Every round opens Find afresh and dismisses it at the end, so the first key starts from
        // an empty search each time.
        field->open();
        first.push_back(key(Qt::Key_5, QStringLiteral("5")));
        double worst = 0;
        // Qt's codes for the digit keys equal their characters' codes, '8' being 0x38 in both, so
        // the cast gives the right key.
        for (const char c : std::string("89"))
            worst = std::max(worst, key(static_cast<Qt::Key>(c), QString(QLatin1Char(c))));
        // Three erasures undo the three characters of 589, so the worst covers two typed keys and
        // three erased; the first key is kept in its own row.
        for (int i = 0; i < 3; ++i)
            worst = std::max(worst, key(Qt::Key_Backspace, QString()));
        slowest.push_back(worst);
        // Text typed and erased: the whole list under an open Find.
        key(Qt::Key_5, QStringLiteral("5"));
        key(Qt::Key_Backspace, QString());
        for (int i = 0; i < 20; ++i) {
            moves.push_back(key(Qt::Key_PageDown, QString()));
            moves.push_back(key(Qt::Key_Down, QString()));
        }
        field->dismiss();

        // The floor: one plain pass over the folded names.
        vdz::FoldedNames folded;
        // Folding the names happens before the clock starts: the floor is the search alone.
        folded.assign(list->games().listing());
        const Clock::time_point start = Clock::now();
        std::size_t found = 0;
        // The sum gives the loop a result that is used, and the check below proves it searched
        // something. The listing needs a 5 in some name, which it has from 33 games on: (33 + 7) /
        // 8 makes five numbers for the first stem.
        for (std::size_t row = 0; row < folded.size(); ++row)
            found += folded.contains(row, "5");
        bare.push_back(msSince(start));
        if (found == 0)
            std::abort();
    }
    const std::string n = std::to_string(games);
    table.addAbsolute("find, first key, " + n + " games (ms)", BenchTable::median(first), 16,
                      "key to new row count, repainted; one frame");
    table.addAbsolute("find, slowest key typing and erasing 589, " + n + " games (ms)", BenchTable::median(slowest), 16,
                      "one frame");
    // The typing rows take the median of their rounds, but this one takes the slowest of all the
    // moves, so a single slow key fails it.
    table.addAbsolute("find open, Page Down and Down in the whole list, " + n + " games (ms)",
                      *std::max_element(moves.begin(), moves.end()), 16, "the slowest key to repainted; one frame");
    table.addInfo("find, first key vs one plain pass, " + n + " games (ms)", BenchTable::median(first),
                  BenchTable::median(bare), "substring test of every folded name, one thread");
}

// The folder has to be one built by CollectionMaker::make for the same number of games, since the
// names to rename are worked out from it and not read from the disk.
void FindBench::runRenames(BenchTable& table, const std::filesystem::path& folder, std::size_t games)
{
    namespace fs = std::filesystem;
    QWidget host;
    host.resize(200, 300);
    auto* list = new vdz::GameListView(&host);
    list->setGeometry(8, 8, 153, 186);
    auto* field = new vdz::FindField(*list, &host);
    list->games().setListing(vdz::GameListing::scan(folder));
    host.show();
    field->open();
    field->setText(QStringLiteral(".g"));  // every game
    QApplication::processEvents();

    // Each game goes to the far end of the list and back, a move both ways.
    std::vector<double> trips;
    for (std::size_t i = 0; i < 200; ++i) {
        // Spreads the 200 games over the whole folder: with 10,000 games the step is 50, giving
        // games 0, 50 and on to 9,950.
        const std::string name = CollectionMaker::gameName(i * (games / 200));
        const std::string far = "zz " + name;
        // The second leg gives the file its old name back, so the folder ends as it began and can
        // be used again. The new name keeps the extension, so the game still matches the search
        // and moves instead of leaving the list.
        for (const auto& [from, to] : {std::pair(name, far), std::pair(far, name)}) {
            // The file is renamed on disk first because gather is given the folder to look at;
            // neither step is timed.
            fs::rename(folder / from, folder / to);
            // Looked at on the watch's worker; the window's thread takes it in.
            const vdz::FolderChanges change =
                vdz::FolderChanges::gather(folder, {{vdz::DirectoryWatcher::Event::Kind::Renamed, from, to, false}});
            const Clock::time_point start = Clock::now();
            list->games().apply(change);
            QApplication::processEvents();
            list->viewport()->repaint();
            trips.push_back(msSince(start));
        }
    }
    const std::string n = std::to_string(list->model()->rowCount());
    table.addAbsolute("find, a rename among " + n + " matches (ms)", BenchTable::median(trips), 16,
                      "the change to the list repainted; one frame");
    table.addAbsolute("find, slowest rename among " + n + " matches (ms)",
                      *std::max_element(trips.begin(), trips.end()), 16, "one frame");
}
