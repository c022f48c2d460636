/*
 * Drives the real main window through a folder of games with very large pictures and times what
 * each Down costs the window's thread. The folder, the pictures and an options file pointing at
 * them are made first, since the window finds its games through those options when it loads. After
 * the presses, spaced like key repeat, it waits for outstanding answers and notes whether the last
 * picture appeared. The folder is removed at the end.
 */
#include "held_key_bench.h"

#include "bench_table.h"

#include "app/production_services.h"
#include "catalog/window/frm_main.h"
#include "catalog/window/game_list_view.h"
#include "options/options_file.h"
#include "platform/os/ascii.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPresses = 9;

void waitFor(const std::function<bool()>& done, int milliseconds)
{
    // Returns as soon as the condition holds or the time is up, without saying which; events are
    // handled meanwhile, so work finished on other threads can reach the window.
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

void HeldKeyBench::run(BenchTable& table, const fs::path& dir)
{
    const fs::path games = dir / "held-key" / "games";
    const fs::path program = dir / "held-key" / "program";
    // Clears what an earlier run may have left, as the hard links below cannot be made over
    // existing names.
    fs::remove_all(dir / "held-key");
    fs::create_directories(games);
    fs::create_directories(program);
    std::ofstream(games / "arvoline.exe").put('x');

    // One picture just under the pixel limit (about 96 MB), under every game's picture name.
    QImage big(5700, 5600, QImage::Format_RGB888);
    big.fill(Qt::darkCyan);
    const fs::path first = games / "GAME0000.BMP";
    if (!big.save(QString::fromStdString(first.string()), "BMP"))
        return;
    // Lets go of the pixels, 5700 x 5600 x 3 or about 95.8 million bytes, before the window
    // starts.
    big = QImage();
    // One game more than there are presses, GAME10.GCS to GAME19.GCS. Each picture is a hard link,
    // GAME1000.BMP for the first, so ten pictures take the disk space of one.
    for (int i = 0; i <= kPresses; ++i) {
        const std::string number = std::to_string(10 + i);
        std::ofstream(games / ("GAME" + number + ".GCS")).put('x');
        fs::create_hard_link(first, games / ("GAME" + number + "00.BMP"));
    }
    {
        vdz::OptionsFile file;
        if (!file.open(program / "options.arv"))
            return;
        vdz::OptionsRecord record;
        record.Path = vdz::ascii::toUpper((games / "arvoline.exe").string());
        file.write(record);
    }

    // Declared before the window, so it is destroyed after it and the services outlast their user.
    const vdz::ProductionServices production(program);
    vdz::frmMain window(production.services());
    window.Load();
    window.show();
    waitFor([&] { return window.isVisible(); }, 2000);
    auto* list = window.findChild<vdz::GameListView*>(QStringLiteral("filGames"));
    auto* preview = window.findChild<QLabel*>(QStringLiteral("imgPreview"));

    std::vector<double> presses;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kPresses; ++i) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        QApplication::sendEvent(list, &release);
        QCoreApplication::processEvents();
        // The clock stops before the pause below, so a press counts its two events and the event
        // handling right after them.
        presses.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Key repeat comes about every 33 ms.
        waitFor([] { return false; }, 33);
    }
    // Measured from the first press, so the time in the note includes nine pauses of 33 ms, about
    // 300 ms, besides the decoding.
    waitFor([&] { return !window.awaitingAnswers(); }, 20000);
    const double untilShown = static_cast<double>(total.nsecsElapsed()) / 1e6;
    const bool shown = !preview->pixmap().isNull();
    table.addAbsolute("Down held over 96 MB pictures, longest press (ms)",
                      *std::max_element(presses.begin(), presses.end()), 1000.0 / 60,
                      "a frame; last picture shown after " + std::to_string(static_cast<int>(untilShown)) + " ms"
                          + (shown ? "" : " (NOT shown)"));
    window.close();
    fs::remove_all(dir / "held-key");
}
