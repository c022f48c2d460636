/*
 * Times the catalog in fresh child processes and turns their output into table rows. The parent
 * spawns either this same binary with --child or the minimal program, and reads "key value" lines
 * from its standard output until the pipe closes. In the catalog child, paint filters print clock
 * readings, and the first paint of the full list starts the scroll loop, which prints the
 * remaining figures and quits. Parent and child read the same monotonic clock, so a printed time
 * less the parent's start is a duration.
 */
#include "process_probe.h"

#include "process_figures.h"

#include "library_bench.h"

#include "bench_table.h"

#include "app/production_services.h"
#include "catalog/window/frm_main.h"
#include "catalog/window/gamepad_actions.h"
#include "options/options_file.h"
#include "options/switch_settings.h"
#include "platform/os/ascii.h"
#include "platform/os/malloc_arenas.h"
#include "platform/os/sdl_gamepad.h"
#include "platform/qt/focus_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "readdir_loop.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr auto median = &BenchTable::median;

// Calls back once, at the first paint of the watched widget.
class FirstPaint : public QObject {
public:
    // The widget becomes the parent and deletes this object, so callers create it with new and
    // keep no pointer. `ready` is asked at each paint until it first returns true.
    FirstPaint(QWidget* widget, std::function<bool()> ready, std::function<void()> then)
        : QObject(widget), ready_(std::move(ready)), then_(std::move(then))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_ && ready_()) {
            done_ = true;
            // After this paint has been handled.
            QTimer::singleShot(0, this, then_);
        }
        // The event is passed on, so the widget still paints; the filter only watches.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> ready_;
    std::function<void()> then_;
    bool done_ = false;
};

int runCatalog(int argc, char** argv, const fs::path& programDir, int games)
{
    // As the program starts.
    vdz::MallocArenas::shareAmongThreads();
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    const vdz::ProductionServices production(programDir);
    const vdz::Services& services = production.services();
    vdz::frmMain window(services);
    window.Load();
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("filGames"));
    if (!list)
        return 3;

    // Captures locals by reference, which holds because it runs from a timer inside app.exec()
    // below, while this frame is still alive.
    auto scroll = [&] {
        // Down held: each key press handled, its selection change and preview included.
        std::vector<double> times;
        list->setFocus();
        for (int i = 0; i < 300; ++i) {
            const long long start = ProcessFigures::monotonicNs();
            // The last argument marks the press as an auto-repeat, which is what a held key sends.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(list, &press);
            QApplication::processEvents();
            // repaint() draws at once where update() would only queue it, so the drawing falls
            // inside the measured time.
            list->viewport()->repaint();
            times.push_back(static_cast<double>(ProcessFigures::monotonicNs() - start) / 1e6);
        }
        std::sort(times.begin(), times.end());
        // With 300 sorted samples the median taken is index 150, the upper of the two middle ones.
        std::printf("scroll-median %.4f\nscroll-max %.4f\n", times[times.size() / 2], times.back());
        std::printf("rss %ld\n", ProcessFigures::peakRssKb());
        std::printf("libraries %d\n", ProcessFigures::sharedLibraries());
        std::fflush(stdout);
        // Comes after the peak has been printed, so the memory this copying uses cannot raise that
        // figure.
        ProcessFigures::saveMappings();
        app.quit();
    };
    new FirstPaint(
        &window, [] { return true; },
        [] {
            std::printf("window %lld\n", ProcessFigures::monotonicNs());
            std::fflush(stdout);
        });
    // Every game in the model and laid out (the last row has its place), so
    // this paint shows rows, not a list still waiting for its layout.
    new FirstPaint(
        list->viewport(),
        [list, games] {
            const QAbstractItemModel* model = list->model();
            // The order matters: the last row's index is asked for only once the model exists and
            // holds rows. The count must equal `games` exactly, since scrolling, and the quit at
            // its end, wait for this test to pass.
            return model && model->rowCount() == games && games > 0
                && !list->visualRect(model->index(games - 1, 0)).isEmpty();
        },
        [scroll] {
            std::printf("list %lld\n", ProcessFigures::monotonicNs());
            std::fflush(stdout);
            scroll();
        });
    // As the program does.
    vdz::SdlGamepad gamepad;
    vdz::GamepadActions pad(window, gamepad);
    pad.startAfterFirstPaint();
    window.show();
    return app.exec();
}

// Runs this program as a child and returns what it printed, by key.
// `program` empty: this one, as a child.
std::map<std::string, double> runChildProcess(const char* self, const std::vector<std::string>& args,
                                              long long& startNs, const std::string& program = {})
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end; its standard error stays the
    // parent's.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Places the arguments where each program looks: this one finds "catalog" at argv[2], after
    // --child, while the minimal program finds its mode at argv[1].
    std::vector<std::string> all =
        program.empty() ? std::vector<std::string>{self, "--child"} : std::vector<std::string>{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so they are taken only after the insert above,
    // which may move them. `all` must then stay unchanged until the spawn.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Read just before the spawn, so creating the process and loading its libraries count towards
    // every start-up time.
    startNs = ProcessFigures::monotonicNs();
    const int spawned =
        ::posix_spawn(&pid, program.empty() ? self : program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    // Reading ends when no write end is left open, hence the parent closes its own copy first. The
    // wait comes after the reading, because a child that filled the pipe would block and never
    // exit.
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    // posix_spawn returns 0 on success; otherwise there is no child to wait for, and the text is
    // empty.
    if (spawned == 0)
        ::waitpid(pid, nullptr, 0);
    std::map<std::string, double> values;
    std::istringstream lines(text);
    std::string key;
    double value = 0;
    // Stops at the first pair whose second word is not a number; a repeated key keeps its last
    // value. A double holds whole nanoseconds exactly up to 2^53, about 104 days on the clock.
    while (lines >> key >> value)
        values[key] = value;
    return values;
}

// A program folder whose options file points at the game folder.
fs::path prepareProgramDir(const fs::path& workDir, const fs::path& gameDir)
{
    const fs::path programDir = workDir / ("program-" + gameDir.filename().string());
    fs::create_directories(programDir);
    std::ofstream(gameDir / "arvoline.exe").put('\n');
    // Options left by an earlier run are removed, so the record written below starts from a new
    // file.
    fs::remove(programDir / "options.arv");
    vdz::OptionsFile file;
    file.open(programDir / "options.arv");
    vdz::OptionsRecord record = vdz::OptionsRecord::defaults();
    // Made absolute, so the child finds the folder whatever its working directory.
    record.Path = vdz::ascii::toUpper(fs::absolute(gameDir / "arvoline.exe").string());
    record.Switches = vdz::SwitchSettings::of(record).switchString();
    file.write(record);
    return programDir;
}

}  // namespace

int ProcessProbe::runChild(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--child") != 0)
        return -1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is told of the program name alone, so it does not parse --child and what follows.
    int qtArgc = 1;
    // Five arguments: the program, --child, catalog, the program folder and the number of games.
    if (std::strcmp(argv[2], "catalog") == 0 && argc == 5)
        return runCatalog(qtArgc, argv, argv[3], std::atoi(argv[4]));
    return 2;
}

void ProcessProbe::bench(BenchTable& table, const char* self, const fs::path& workDir,
                         const std::vector<fs::path>& gameDirs, const std::vector<std::size_t>& games, int runs)
{
    // A process start is noisier than a loop: four times the runs, and the
    // programs measured by turns so a busy moment hits both alike.
    const int spawns = 4 * runs + 1;
    // These gather samples over all collections, while the vectors declared inside the loop start
    // empty for each. The odd number of spawns leaves one middle sample: 5 runs make 21.
    std::vector<double> minimalWindow, bareWindow, minimalRss, minimalLibraries;
    // The minimal program is built beside the benchmark.
    const std::string minimalProgram = (fs::path(self).parent_path() / "bench_minimal_window").string();
    auto spawnMinimal = [&] {
        long long start = 0;
        auto minimal = runChildProcess(self, {"minimal"}, start, minimalProgram);
        // Nanoseconds to milliseconds: a start at 5,000,000,000 and a paint at 5,120,000,000 give
        // 120 ms.
        minimalWindow.push_back((minimal["window"] - static_cast<double>(start)) / 1e6);
        minimalRss.push_back(minimal["rss"]);
        minimalLibraries.push_back(minimal["libraries"]);
        auto bare = runChildProcess(self, {"bare"}, start, minimalProgram);
        bareWindow.push_back((bare["window"] - static_cast<double>(start)) / 1e6);
    };
    // Peak memory above the minimal program's, in KB, by collection.
    std::vector<double> aboveMinimal(gameDirs.size());
    // `games` runs parallel to `gameDirs`, smallest collection first, as the last entry is taken
    // for the largest further down.
    for (std::size_t i = 0; i < gameDirs.size(); ++i) {
        const fs::path programDir = prepareProgramDir(workDir, gameDirs[i]);
        // The catalog starts with a library, read beside its first paint: a
        // record for one game in a hundred, favourites and plays.
        LibraryBench::makeLibrary(programDir, std::max<std::size_t>(games[i] / 100, 1));
        const std::string n = std::to_string(games[i]);
        std::vector<double> catalogWindow, catalogList, catalogRss, catalogLibraries, scrollMax, scrollMedian,
            pairedMinimal, pairedMinimalRss;
        for (int r = 0; r < spawns; ++r) {
            // Each goes first in turn, so neither always follows the other's traces.
            if (r % 2 == 0)
                spawnMinimal();
            long long start = 0;
            auto catalog = runChildProcess(self, {"catalog", programDir.string(), n}, start);
            if (r % 2 == 1)
                spawnMinimal();
            // Whichever program went first, back() is the minimal sample of this same round, so
            // equal indexes in the paired vectors belong together.
            pairedMinimal.push_back(minimalWindow.back());
            pairedMinimalRss.push_back(minimalRss.back());
            catalogWindow.push_back((catalog["window"] - static_cast<double>(start)) / 1e6);
            catalogList.push_back((catalog["list"] - static_cast<double>(start)) / 1e6);
            catalogRss.push_back(catalog["rss"]);
            catalogLibraries.push_back(catalog["libraries"]);
            scrollMax.push_back(catalog["scroll-max"]);
            scrollMedian.push_back(catalog["scroll-median"]);
        }
        table.addPaired("catalog window painted after start, " + n + " games (ms)", catalogWindow, pairedMinimal, 1.1,
                        "minimal Qt Widgets window");
        // Uses the minimal runs made between this collection's own, not those of the whole
        // benchmark.
        aboveMinimal[i] = median(catalogRss) - median(pairedMinimalRss);
        table.addInfo("peak memory, " + n + " games (KB)", median(catalogRss), median(pairedMinimalRss),
                      "minimal program; " + std::to_string(static_cast<long>(aboveMinimal[i])) + " KB above it");
        if (i == 0) {
            table.addInfo("shared libraries mapped at the list's paint, " + n + " games", median(catalogLibraries),
                          median(minimalLibraries), "minimal program at its paint");
        }
        // The rows below are made for the last collection only.
        if (i + 1 < gameDirs.size())
            continue;

        table.addInfo("catalog window painted, " + n + " games, vs no text (ms)", median(catalogWindow),
                      median(bareWindow), "window without any text, no fonts loaded");
        // The readdir floor over the same folder, for the list's budget.
        std::vector<double> floor;
        for (int r = 0; r < spawns; ++r) {
            const long long start = ProcessFigures::monotonicNs();
            ReaddirLoop::run(gameDirs[i]);
            floor.push_back(static_cast<double>(ProcessFigures::monotonicNs() - start) / 1e6);
        }
        // The budget is a sum: a minimal window of 100 ms and a readdir loop of 20 ms allow 130
        // ms.
        table.add("list painted with all " + n + " games (ms)", median(catalogList),
                  median(minimalWindow) + 1.5 * median(floor), 1.0, "minimal window + 1.5 x readdir loop");
        const double bytesPerGame = aboveMinimal[i] * 1024.0 / static_cast<double>(games[i]);
        table.addAbsolute("peak memory above the minimal program, " + n + " games (bytes a game)", bytesPerGame, 150,
                          "minimal program " + std::to_string(static_cast<long>(median(minimalRss))) + " KB");
        // Each child reports its slowest key press; the figure is the median of those, so one
        // disturbed child does not decide it.
        table.addAbsolute("Down held, " + n + " games: slowest selection change (ms)", median(scrollMax), 16,
                          "median " + std::to_string(median(scrollMedian)) + " ms");
    }
    // The smallest and the largest collection part the memory into what each
    // game adds and what the catalog holds whatever the collection.
    if (gameDirs.size() > 1 && games.back() > games.front()) {
        // The slope between the two ends: 4,000 KB at 1,000 games and 5,000 KB at 11,000 give
        // 1,000 x 1024 / 10,000 = 102.4 bytes a game. The check above keeps the divisor from being
        // zero.
        const double perGame =
            (aboveMinimal.back() - aboveMinimal.front()) * 1024.0 / static_cast<double>(games.back() - games.front());
        // Takes the games' share off the smallest collection: with the same numbers, 4,000 - 102.4
        // x 1,000 / 1024 = 3,900 KB.
        const double fixedKb = aboveMinimal.front() - perGame * static_cast<double>(games.front()) / 1024.0;
        table.addAbsolute(
            "peak memory, the part each game adds (bytes a game)", perGame, 110,
            "between " + std::to_string(games.front()) + " and " + std::to_string(games.back()) + " games");
        table.addAbsolute("peak memory, the fixed part above the minimal program (KB)", fixedKb, 4608,
                          "whatever the collection; about 3,600 KB before Find and the gamepad");
    }
}
