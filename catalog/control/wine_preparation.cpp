/*
 * Runs wineboot once to create the prefix a Windows emulator needs, and deletes that prefix again
 * when the run fails or is cancelled. begin() inspects the emulator on a background thread and
 * hands the Wine to use to start(), which launches wineboot and watches it. Its end arrives in
 * ended(), which writes the log and then either reports success or goes on to removeHalfMade().
 * watch_ and cleaning_ together make up busy(), one taking over from the other, and
 * busyChanged(false) waits for the last step. Background work gets copies or shared results and
 * leaves the members alone.
 */
#include "catalog/control/wine_preparation.h"

#include "catalog/control/end_text.h"
#include "options/emulator_place.h"
#include "options/launch_command.h"
#include "platform/os/descriptor.h"
#include "platform/os/process_launcher.h"
#include "platform/os/program_format.h"
#include "platform/os/run_log.h"
#include "platform/os/session_processes.h"
#include "platform/os/wine_fallback.h"
#include "platform/os/wine_prefix.h"
#include "platform/qt/background.h"
#include "platform/qt/child_watch.h"
#include "platform/qt/display_text.h"

#include <filesystem>
#include <variant>

extern char** environ;

namespace vdz {

namespace fs = std::filesystem;

void WinePreparation::endServer(const std::string& wine)
{
    // The server is looked for beside the wine binary: /opt/wine/bin/wine gives
    // /opt/wine/bin/wineserver. With none there, nothing is ended and the caller is not told.
    const fs::path server = fs::path(wine).parent_path() / "wineserver";
    std::error_code ec;
    if (!fs::exists(server, ec))
        return;
    // wineserver -k acts on the prefix its environment names, so this has to be built the same way
    // as the one start() gives wineboot.
    const std::vector<std::string> environment = WineFallback::wineEnvironment(environ);
    std::variant<WatchedChild, std::string> child =
        ProcessLauncher::startWatched(server.string(), {"-k"}, {}, -1, &environment);
    if (const WatchedChild* watched = std::get_if<WatchedChild>(&child)) {
        // Blocks until the command has exited, which is why removeHalfMade() calls this from a
        // background thread.
        ProcessLauncher::wait(*watched);
        Descriptor::close(watched->pidfd);
    }
}

WinePreparation::WinePreparation(Tell tell, QObject* parent) : QObject(parent), tell_(std::move(tell))
{
    setObjectName(QStringLiteral("winePreparation"));
}

WinePreparation::~WinePreparation()
{
    // Left to run: the catalog is ending, and a prefix made in full is the
    // likely outcome; a half one is made whole by Wine at the next start.
}

void WinePreparation::begin(const EmulatorPlace& place)
{
    // looking_ covers the time between this call and start(), when busy() is still false and a
    // second call would begin another look.
    if (busy() || looking_ || WinePrefix::chosenByUser())
        return;
    looking_ = true;
    const std::string prefix = WinePrefix::ours();
    // Stays empty when there is nothing to prepare, which start() takes as its cue to return.
    auto wine = std::make_shared<std::string>();
    Background::run(
        this,
        [wine, place, prefix](Background::Job&) {
            // Reading the emulator's header waits on the game folder.
            const LaunchCommand command = LaunchCommand::build(place, {}, {});
            if (ProgramFormat::of(command.program).kind == ProgramFormat::Kind::Windows && !WinePrefix::made(prefix))
                *wine = WineFallback::prepare(command.program).wine();
        },
        // Runs on the window's thread, and only while this object lives.
        [this, wine] { start(*wine); }, {Background::kBound, [this] { looking_ = false; }});
}

void WinePreparation::start(const std::string& wine)
{
    looking_ = false;
    if (wine.empty() || busy())
        return;
    wine_ = wine;
    prefix_ = WinePrefix::ours();
    std::error_code ec;
    // Only the parent is made here; the prefix directory itself is left to wineboot.
    fs::create_directories(fs::path(prefix_).parent_path(), ec);
    if (ec) {
        tell_(tr("Wine cannot be prepared in %1: %2").arg(DisplayText::of(prefix_), DisplayText::of(ec.message())));
        return;
    }
    std::variant<RunLog::Opened, std::string> log =
        RunLog::open("preparing Wine in " + prefix_ + ": " + wine + " wineboot --init");
    // The log is optional: without one, wineboot runs all the same and gets -1 for its output
    // descriptor.
    const RunLog::Opened* opened = std::get_if<RunLog::Opened>(&log);
    const std::vector<std::string> environment = WineFallback::wineEnvironment(environ);
    std::variant<WatchedChild, std::string> child =
        ProcessLauncher::startWatched(wine, {"wineboot", "--init"}, {}, opened ? opened->fd : -1, &environment);
    if (opened) {
        Descriptor::close(opened->fd);
        logPath_ = opened->path;
    }
    if (const std::string* failure = std::get_if<std::string>(&child)) {
        tell_(tr("Wine cannot be prepared in %1: %2").arg(DisplayText::of(prefix_), DisplayText::of(*failure)));
        return;
    }
    cancelled_ = false;
    watch_ = new ChildWatch(std::get<WatchedChild>(child), this);
    connect(watch_, &ChildWatch::ended, this, &WinePreparation::ended);
    emit busyChanged(true);
}

void WinePreparation::cancel()
{
    if (!watch_ || cancelled_)
        return;
    // Set before the kill, so that ended() takes the resulting signal for a cancel and not for a
    // failure to tell of. watch_ stays set until then, which keeps busy() true.
    cancelled_ = true;
    // wineboot and what it started in its session.
    SessionProcesses::killGroup(watch_->pid());
}

void WinePreparation::ended(const ChildEnd& end)
{
    // This runs inside the watch's own signal, so the watch must outlive the call.
    watch_->deleteLater();
    watch_ = nullptr;
    // Wine's server writes the registry out a moment later, on its own.
    const bool ready = !cancelled_ && !end.signalled && end.code == 0;
    // Exit code 0 is ready; exit code 1 is told and the prefix removed; a cancelled run is removed
    // without a message, even if wineboot had just ended with 0.
    const bool told = !ready && !cancelled_;
    // The log is written and read again off this thread; until then the
    // preparation is still under way.
    cleaning_ = true;
    auto lines = std::make_shared<std::vector<std::string>>();
    const auto over = [this, ready, told, end, lines] {
        cleaning_ = false;
        if (ready) {
            emit busyChanged(false);
            emit finished(true);
            return;
        }
        if (told) {
            QStringList shown;
            for (const std::string& line : *lines)
                shown << DisplayText::of(line);
            tell_(tr("Wine could not prepare %1: wineboot %2.\n\n%3\n\nThe whole output is in %4")
                      .arg(DisplayText::of(prefix_), EndText::of(end),
                           shown.isEmpty() ? tr("It wrote nothing.") : shown.join(QLatin1Char('\n')),
                           DisplayText::of(logPath_)));
        }
        // No busyChanged(false) on this path yet: removeHalfMade() emits it after the removal.
        removeHalfMade();
    };
    Background::run(this,
                    [path = logPath_, line = ProcessLauncher::describe(end), told, lines](Background::Job&) {
                        if (!path.empty())
                            RunLog::append(path, line);
                        if (told)
                            *lines = RunLog::lastLines(path, 8);
                    },
                    over, {std::nullopt, over});
}

void WinePreparation::removeHalfMade()
{
    // Ours alone (never a WINEPREFIX of the user's), and made by this
    // preparation: it was not there before it began.
    cleaning_ = true;
    const std::string prefix = prefix_;
    const std::string wine = wine_;
    const auto over = [this] {
        cleaning_ = false;
        emit busyChanged(false);
        emit finished(false);
    };
    Background::run(this,
                    [prefix, wine](Background::Job&) {
                        // The server goes first: one still running could write its registry files
                        // back into a directory being deleted.
                        endServer(wine);
                        std::error_code ec;
                        fs::remove_all(prefix, ec);
                    },
                    over, {std::chrono::seconds(30), over});
}

}  // namespace vdz
