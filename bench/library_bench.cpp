/*
 * Measures the play library at size. A database of made-up records is written, then read back to
 * time the store and weigh what its records keep on the heap; after that a real list is shown, and
 * the last game is restored in every stored order, then orders and records are changed under it.
 * Work that may be ordered off the window's thread is followed by settled, which runs the event
 * loop until the order is in. Figures go beside a bare SELECT or a fixed limit, and results that
 * fail a check abort the run.
 */
#include "library_bench.h"

#include "bench_table.h"

#include "catalog/collection/game_listing.h"
#include "catalog/collection/library_store.h"
#include "catalog/collection/natural_order.h"
#include "catalog/collection/play_history.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_order_model.h"
#include "catalog/control/game_sort.h"
#include "catalog/window/game_list_view.h"
#include "platform/os/sqlite_database.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Takes the work as a function so that calls can nest: a whole step is timed from outside while
// its parts are timed inside.
double millisecondsOf(const std::function<void()>& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What malloc holds, the large blocks it maps apart included.
std::size_t heapBytes()
{
    // mallinfo2 counts in size_t, so a large heap does not overflow the figures as it would the
    // int fields of mallinfo.
    const struct mallinfo2 now = mallinfo2();
    return now.uordblks + now.hblkhd;
}

// The window's thread while an order is made off it: events taken until it
// came, the thread asleep between them; the longest stretch it was awake.
double settled(vdz::GameOrderModel& ordered)
{
    // This is the dispatcher of the calling thread, so the function must run on the window's
    // thread. When no order is being made the loop below is skipped and the result is close to 0.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    Clock::time_point woke = Clock::now();
    double longest = 0;
    const auto awake = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - woke).count(); };
    // Each waking restarts the stretch and each coming sleep closes it. Stretches of 3, 9 and 2 ms
    // give 9, where a plain stopwatch would also count the time asleep.
    const QMetaObject::Connection waking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { woke = Clock::now(); });
    const QMetaObject::Connection sleeping = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                                              [&] { longest = std::max(longest, awake()); });
    // WaitForMoreEvents lets the thread sleep when there is nothing to do, which is what makes the
    // dispatcher announce sleeping and waking.
    while (ordered.ordering())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The last stretch ends with the order's arrival and not with a sleep, so no signal has closed
    // it.
    longest = std::max(longest, awake());
    // Both lambdas refer to locals of this function while the dispatcher lives on, so they must be
    // gone before it returns.
    QObject::disconnect(waking);
    QObject::disconnect(sleeping);
    return longest;
}

std::string gameName(std::size_t n)
{
    return "Game " + std::to_string(n) + ".gcs";
}

}  // namespace

// Starts from nothing every time: the side files go with the database, since a write-ahead log
// left behind belongs to the file that was removed.
void LibraryBench::makeLibrary(const fs::path& folder, std::size_t records)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(folder / (std::string(vdz::LibraryStore::kFileName) + suffix));
    {
        // The schema as the catalog makes it, then the rows in one transaction.
        vdz::LibraryStore store(folder);
        // The store goes out of scope at the closing brace, so it is done with the file before the
        // plain connection below opens it.
        store.open();
        store.setSetting("sort", "name");
    }
    int code = 0;
    std::string error;
    const auto db = vdz::SqliteDatabase::open(folder / vdz::LibraryStore::kFileName,
                                              vdz::SqliteDatabase::Mode::ReadWrite, code, error);
    if (!db) {
        std::fprintf(stderr, "library: %s\n", error.c_str());
        std::abort();
    }
    // Without the transaction SQLite would commit every row by itself, which at this many rows
    // would take far longer.
    db->exec("BEGIN");
    const auto insert = db->prepare("INSERT INTO games VALUES (?1, ?2, ?3, ?4, ?5)");
    for (std::size_t n = 0; n < records; ++n) {
        // A statement that has been stepped must be reset before SQLite accepts new bindings for
        // it.
        insert->reset();
        // Multiplying by 7919, a prime, mixes the order while keeping the names distinct, unless
        // the count is a multiple of 7919. With 1,000 records the first three are games 0, 919 and
        // 838. Distinct names matter because run expects exactly as many records as games.
        insert->bind(1, vdz::LibraryStore::key(gameName(n * 7919 % records)));
        insert->bind(2, static_cast<std::int64_t>(n % 10 == 0));
        insert->bind(3, static_cast<std::int64_t>(1 + n % 13));
        // The remainder is taken before the sum, so the times stay within a million seconds of the
        // base: record 30,000 gets 1,110,000 % 1,000,000 = 110,000 on top of it.
        insert->bind(4, static_cast<std::int64_t>(1'700'000'000 + n * 37 % 1'000'000));
        insert->bind(5, static_cast<std::int64_t>(60 * (1 + n % 300)));
        insert->step();
    }
    db->exec("COMMIT");
}

// The parts build on each other: the file made here serves the memory, read and restore
// measurements, and the list shown for the restore is used again for the changes of order.
void LibraryBench::run(BenchTable& table, const fs::path& workDir, std::size_t games, int runs)
{
    const std::string n = std::to_string(games);
    const fs::path folder = workDir / "library";
    fs::create_directories(folder);
    std::fprintf(stderr, "preparing a library of %zu records...\n", games);
    makeLibrary(folder, games);

    const fs::path stampFile = folder / (std::string(vdz::LibraryStore::kFileName) + vdz::LibraryStore::kClosedSuffix);
    // What the records read hold on the heap, a record, once the store is
    // closed (SQLite's own cache is a fixed 2 MB or so, whatever the count),
    // and how much of that is the keys' own bytes (the names the list holds as well).
    {
        // Summed before the first heap reading, so the strings made for it do not count in the
        // difference.
        std::size_t keyBytes = 0;
        for (std::size_t r = 0; r < games; ++r)
            keyBytes += vdz::LibraryStore::key(gameName(r)).size();
        const std::size_t before = heapBytes();
        // Declared outside the braces, so the records outlive the store and only they are left to
        // weigh.
        vdz::LibraryStore::Contents contents;
        {
            vdz::LibraryStore store(folder);
            contents = store.open();
        }
        const double held = static_cast<double>(heapBytes() - before) / static_cast<double>(games);
        const double key = static_cast<double>(keyBytes) / static_cast<double>(games);
        // The average is cut to four characters, not rounded: 13.889 shows as 13.8.
        table.addAbsolute("library in memory, " + n + " records, the keys' bytes included (bytes a record)", held, 48,
                          "48 a record, keys of " + std::to_string(key).substr(0, 4) + " bytes included");
        table.addAbsolute("library in memory, " + n + " records, beyond the keys (bytes a record)", held - key, 48,
                          "the keys are the names the list holds too");
    }

    // The floor for the reads: it opens the file and takes every column of every row, but builds
    // nothing from them. The count and the sum make sure the rows were really read.
    const auto bareSelect = [&] {
        return millisecondsOf([&] {
            int code = 0;
            std::string error;
            const auto db = vdz::SqliteDatabase::open(folder / vdz::LibraryStore::kFileName,
                                                      vdz::SqliteDatabase::Mode::ReadOnly, code, error);
            const auto rows =
                db->prepare("SELECT name, favourite, times_played, last_played, seconds_played FROM games");
            std::size_t count = 0;
            std::int64_t sum = 0;
            while (rows->step()) {
                count += rows->text(0).size() > 0;
                sum += rows->integer(1) + rows->integer(2) + rows->integer(3) + rows->integer(4);
            }
            if (count != games || sum == 0)
                std::abort();
        });
    };
    // The read at start, on the library's thread: every row, and the file
    // checked whole when it is not as the last clean close left it.
    std::vector<double> reads;
    std::vector<double> checked;
    std::vector<double> bare;
    for (int r = 0; r < runs; ++r) {
        // The order matters: the read of the file as left relies on the stamp from the close
        // before it, and only then is the stamp removed for the checked read.
        for (const bool asLeft : {true, false}) {
            if (!asLeft)
                fs::remove(stampFile);
            (asLeft ? reads : checked).push_back(millisecondsOf([&] {
                vdz::LibraryStore store(folder);
                if (store.open().records.size() != games || store.problem() != vdz::LibraryStore::Problem::None)
                    std::abort();
            }));
        }
        // One bare read a run, so that reads and bare have the same length and can be paired by
        // index.
        bare.push_back(bareSelect());
    }
    const double bareRead = BenchTable::median(bare);
    table.addPaired("library read at start, " + n + " records, off the window's thread (ms)", reads, bare, 1.3,
                    "one SELECT of every row, no check, no map");
    table.addInfo("library read at start, " + n + " records, the file changed since our close (ms)",
                  BenchTable::median(checked), bareRead, "checked whole first");

    // The list over as many games, a record for `records` of them.
    QWidget host;
    host.resize(200, 300);
    // The host is its parent and deletes it, so the list lives until run returns.
    auto* list = new vdz::GameListView(&host);
    list->setGeometry(8, 8, 153, 186);
    vdz::GameListing listing;
    for (std::size_t g = 0; g < games; ++g)
        listing.insertGame(listing.gameCount(), gameName(g));
    // Natural order as the scan gives it.
    std::vector<std::string> names;
    for (std::size_t g = 0; g < listing.gameCount(); ++g)
        names.emplace_back(listing.game(g));
    // Sorted by the natural order's own comparison, because the listing is then filled by
    // appending and takes the names in the order given.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return vdz::NaturalOrder::less(a, b); });
    vdz::GameListing sorted;
    for (const std::string& name : names)
        sorted.insertGame(sorted.gameCount(), name);
    list->games().setListing(std::move(sorted));
    host.show();
    QApplication::processEvents();

    // The last game restored at start: the library read, its records laid on
    // the list in the stored order, the game found, selected and painted;
    // beside a bare SELECT and the list's own paint.
    {
        std::vector<double> paints;
        for (int r = 0; r < runs; ++r)
            paints.push_back(millisecondsOf([&] { list->viewport()->repaint(); }));
        // Two medians added, since a restore has to do both: read all the rows and paint the list.
        const double floor = bareRead + BenchTable::median(paints);
        // A game a third of the way in, so the restore has to find it and not merely keep the top
        // row: with 100,000 games it is Game 33333.gcs.
        const std::string last = gameName(games / 3);
        // Every order the View menu has, as stored.
        for (const vdz::GameSort& sort : vdz::GameSort::all()) {
            std::vector<double> restored;
            std::vector<double> firstPaints;
            std::vector<double> held;
            for (int r = 0; r < runs; ++r) {
                // A fresh history for each run. The list holds only a pointer to it, so it has to
                // be detached before the end of the loop body.
                vdz::PlayHistory history;
                const Clock::time_point start = Clock::now();
                {
                    vdz::LibraryStore store(folder);
                    history.assign(std::move(store.open().records));
                }
                const Clock::time_point read = Clock::now();
                // The longest hold is the greatest of three parts: this direct work, the stretches
                // awake while the order is made, and the paint.
                double longest = millisecondsOf([&] {
                    list->ordered().setOrder(sort);
                    list->setHistory(&history);
                    // This is the row in the listing, not the place on screen, so it holds good
                    // whatever order the list shows.
                    const std::optional<std::size_t> row = list->games().listing().row(last);
                    if (!row || !list->selectGame(static_cast<int>(*row)))
                        std::abort();
                });
                longest = std::max(longest, settled(list->ordered()));
                // Checked after the order has settled: the selection must have followed its game
                // to the new row.
                if (list->selectedName() != last)
                    std::abort();
                longest = std::max(longest, millisecondsOf([&] { list->viewport()->repaint(); }));
                const Clock::time_point painted = Clock::now();
                held.push_back(longest);
                // The two figures end at the same paint but start apart. If the store takes 30 ms
                // and the rest 10, this one is 40 and the next 10.
                restored.push_back(std::chrono::duration<double, std::milli>(painted - start).count());
                firstPaints.push_back(std::chrono::duration<double, std::milli>(painted - read).count());
                // Puts the list back as it was, without records, by name and with nothing
                // selected, so the next run does the same work.
                list->setHistory(nullptr);
                list->ordered().setOrder(vdz::GameSort::byName());
                list->clearSelection();
            }
            table.add("last game restored, " + n + " records, " + sort.setting + " stored (ms)",
                      BenchTable::median(restored), floor, 1.3, "one SELECT of every row + the list's paint");
            table.addAbsolute("first paint in the stored order, " + n + " games, " + sort.setting + " (ms)",
                              BenchTable::median(firstPaints), 16, "the records laid on the list, sorted, painted");
            table.addAbsolute(
                "window's thread held at once, last game restored, " + n + " records, " + sort.setting + " (ms)",
                BenchTable::median(held), 16, "the longest it answers no event; one frame");
        }
    }

    // Three densities over the same list: 100,000 games give 100, 1,000 and 100,000 records. Below
    // 1,000 games the first would be 0.
    for (const std::size_t records : {games / 1000, games / 100, games}) {
        vdz::PlayHistory history;
        vdz::PlayHistory::Records all;
        for (std::size_t r = 0; r < records; ++r) {
            // The step of 7919 scatters even a few records through the whole list: with 100,000
            // games they fall on games 0, 7919, 15838 and so on, and not all at the top.
            all.change(vdz::LibraryStore::key(gameName(r * 7919 % games)), [r](vdz::GameRecord& record) {
                record.favourite = r % 10 == 0;
                record.timesPlayed = static_cast<std::int32_t>(1 + r % 13);
                record.lastPlayed = static_cast<std::int64_t>(1'700'000'000 + r * 37 % 1'000'000);
                record.secondsPlayed = static_cast<std::int64_t>(60 * (1 + r % 300));
            });
        }
        history.assign(std::move(all));
        list->setHistory(&history);
        vdz::GameOrderModel& ordered = list->ordered();
        // Later than any time given above, which stays below 1,701,000,000, so every play recorded
        // in the steps is the newest.
        std::int64_t played = 1'800'000'000;
        // Until the new rows show, an order made off the window's thread included.
        double longest = 0;
        // Returns the whole time and leaves the longest hold in the shared variable, which the
        // next call overwrites.
        const auto change = [&](const std::function<void()>& what) {
            longest = 0;
            return millisecondsOf([&] {
                longest = millisecondsOf(what);
                longest = std::max(longest, settled(ordered));
                if (list->model()->rowCount() < 0)
                    std::abort();
                longest = std::max(longest, millisecondsOf([&] { list->viewport()->repaint(); }));
            });
        };
        // The setting has to be one that GameSort knows, as the result is dereferenced directly.
        const auto sort = [](const char* setting) -> const vdz::GameSort& {
            return *vdz::GameSort::withSetting(setting);
        };
        // The steps run in this sequence and each starts from the order the one before left: the
        // play is recorded under most played, the first mark made under favourites first. The last
        // one takes the mark off game 5 again and leaves the list by name, so the next run finds
        // the same start.
        const struct {
            const char* what;
            std::function<void()> change;
        } steps[] = {
            {"sort by last played", [&] { ordered.setOrder(sort("last-played")); }},
            {"sort by most played", [&] { ordered.setOrder(sort("most-played")); }},
            {"a play recorded, most played",
             [&] {
                 played += 60;
                 history.addPlay(gameName(7), played, 600);
                 ordered.recordChanged(vdz::LibraryStore::key(gameName(7)));
             }},
            {"favourites first", [&] { ordered.setOrder(sort("favourites-first")); }},
            {"favourites only on", [&] { ordered.setFavouritesOnly(true); }},
            {"favourites only off", [&] { ordered.setFavouritesOnly(false); }},
            {"a game marked, favourites first",
             [&] {
                 history.setFavourite(gameName(5), true);
                 ordered.recordChanged(vdz::LibraryStore::key(gameName(5)));
             }},
            {"sort by name", [&] { ordered.setOrder(sort("name")); }},
            {"a game marked, by name",
             [&] {
                 history.setFavourite(gameName(5), false);
                 ordered.recordChanged(vdz::LibraryStore::key(gameName(5)));
             }},
        };
        // The first order after the records came: which rows they are on is
        // found then, once.
        const double first = change([&] { ordered.setOrder(sort("last-played")); });
        // Copied at once, before a later change replaces it.
        const double firstHeld = longest;
        // Back to name order, untimed, so that the first step below is a real change of order and
        // not a repeat of the one just measured.
        ordered.setOrder(sort("name"));
        table.addAbsolute("first order after loading, " + n + " games, " + std::to_string(records) + " records (ms)",
                          first, 16, "the records matched to their rows, then sorted; once");
        table.addAbsolute("window's thread held at once, first order after loading, " + n + " games, "
                              + std::to_string(records) + " records (ms)",
                          firstHeld, 16, "the longest it answers no event; one frame");
        std::vector<std::vector<double>> times(std::size(steps));
        // Whole rounds are repeated, not single steps, because a step done twice running would
        // find its work already done.
        for (int r = 0; r < runs; ++r) {
            for (std::size_t s = 0; s < std::size(steps); ++s)
                times[s].push_back(change(steps[s].change));
        }
        const std::string m = std::to_string(records);
        for (std::size_t s = 0; s < std::size(steps); ++s) {
            table.addAbsolute(std::string(steps[s].what) + ", " + n + " games, " + m + " records (ms)",
                              BenchTable::median(times[s]), 16, "change to new rows, repainted; one frame");
        }
        // The history ends with this pass of the loop, so the list must let go of it first.
        list->setHistory(nullptr);
    }
}
