#include "catalog/control/game_launch.h"

#include "catalog/collection/play_session.h"
#include "catalog/control/end_text.h"
#include "catalog/control/no_answer_text.h"
#include "catalog/control/wine_preparation.h"
#include "options/launch_command.h"
#include "options/program_starter.h"
#include "platform/os/descriptor.h"
#include "platform/os/process_launcher.h"
#include "platform/os/run_log.h"
#include "platform/os/wine_fallback.h"
#include "platform/os/wine_prefix.h"
#include "platform/qt/background.h"
#include "platform/qt/display_text.h"
#include "platform/qt/session_watch.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace vdz {

namespace {

// A started emulator on its way to the window's thread. Where its answer is
// dropped (the bound passed during the start, or the window went), a thread
// waits for its end instead, so that it is still reaped.
class Handoff {
public:
    explicit Handoff(StartedProgram program) : program_(std::move(program)) {}
    Handoff(const Handoff&) = delete;
    Handoff& operator=(const Handoff&) = delete;
    ~Handoff()
    {
        if (program_.pidfd < 0)
            return;
        std::thread([child = WatchedChild{program_.pid, program_.pidfd}] {
            ProcessLauncher::wait(child);
            Descriptor::close(child.pidfd);
        }).detach();
    }
    StartedProgram take() { return std::exchange(program_, StartedProgram{}); }

private:
    StartedProgram program_;
};

}  // namespace

struct GameLaunch::Run {
    QString game;
    QDateTime startedAt;
    std::chrono::steady_clock::time_point clock;
    std::string logPath;
    std::string wine;  // the Wine whose server Stop ends; empty unless the run is in our own prefix
    SessionWatch* watch = nullptr;
    std::optional<ChildEnd> childEnd;
    qint64 childRan = 0;  // counted milliseconds until the started program ended
};

namespace {

qint64 millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

GameLaunch::GameLaunch(ProgramStarter& starter, Tell tell, Tell tellNoAnswer, QObject* parent)
    : QObject(parent),
      starter_(starter),
      tell_(std::move(tell)),
      tellNoAnswer_(std::move(tellNoAnswer)),
      clock_{[] { return std::chrono::steady_clock::now(); }, [] { return QDateTime::currentDateTime(); }}
{
    setObjectName(QStringLiteral("gameLaunch"));
    wine_ = new WinePreparation(tell_, this);
    connect(wine_, &WinePreparation::busyChanged, this, &GameLaunch::showStage);
    connect(wine_, &WinePreparation::finished, this, [this](bool) {
        // Ready or not (Wine makes what is missing itself), a waiting Play goes on.
        if (!pending_)
            return;
        const Request request = std::move(*pending_);
        pending_.reset();
        lookUpAndStart(request);
    });
    startingTimer_ = new QTimer(this);
    startingTimer_->setObjectName(QStringLiteral("launchStarting"));
    startingTimer_->setSingleShot(true);
    startingTimer_->setInterval(kStarting);
    connect(startingTimer_, &QTimer::timeout, this, &GameLaunch::startingOver);
    // An emulator that writes without end does not fill the disk.
    logCap_ = new QTimer(this);
    logCap_->setObjectName(QStringLiteral("launchLogCap"));
    logCap_->setInterval(std::chrono::seconds(10));
    connect(logCap_, &QTimer::timeout, this, [this] {
        // Off this thread, and never a second time while the last still runs.
        if (capping_ && !capping_.finished())
            return;
        std::vector<std::string> paths;
        for (const std::unique_ptr<Run>& run : runs_)
            paths.push_back(run->logPath);
        capping_ = Background::run(this,
                                   [paths](Background::Job&) {
                                       for (const std::string& path : paths)
                                           RunLog::capWhileWriting(path);
                                   },
                                   {});
    });
}

GameLaunch::~GameLaunch() = default;

void GameLaunch::prepareWine(const EmulatorPlace& place)
{
    wine_->begin(place);
}

void GameLaunch::cancelPreparing()
{
    pending_.reset();
    wine_->cancel();
    showStage();
}

void GameLaunch::play(const EmulatorPlace& place, const std::string& game, const std::string& switches)
{
    // Users who see nothing press again; a second copy must not come of it.
    if (underWay())
        return;
    Request request{place, game, switches};
    if (wine_->busy()) {
        startingGame_ = DisplayText::of(game);
        pending_ = std::move(request);
        showStage();
        return;
    }
    lookUpAndStart(request);
}

void GameLaunch::lookUpAndStart(const Request& request)
{
    if (lookup_ && !lookup_.finished()) {
        // The last one is still held by a folder that did not answer.
        tellNoAnswer_(NoAnswerText::of(request.place.folder));
        return;
    }
    lookingUp_ = true;
    startingGame_ = DisplayText::of(request.game);
    showStage();
    ProgramStarter* starter = &starter_;
    // What runs on this thread once the lookup is in, made by the lookup.
    auto then = std::make_shared<Background::Answer>();
    auto work = [this, request, starter, then](Background::Job& job) -> Background::Answer {
        LaunchCommand command = LaunchCommand::build(request.place, request.game, request.switches);
        // The user was told the folder does not answer: no start out of the blue.
        if (job.givenUp())
            return {};
        StartedProgram program;
        std::optional<std::string> failure = starter->startWatched(command, program);
        if (failure) {
            return [this, program = std::move(command.program), failure = std::move(*failure)] {
                lookingUp_ = false;
                showStage();
                tell_(tr("Could not start %1: %2").arg(DisplayText::of(program), DisplayText::of(failure)));
            };
        }
        // Stop ends the server of the catalog's own prefix, never one of the user's.
        std::string wine;
        if (!WinePrefix::chosenByUser()) {
            const WineFallback fallback = WineFallback::prepare(command.program);
            if (fallback.format().kind == ProgramFormat::Kind::Windows)
                wine = fallback.wine();
        }
        auto handoff = std::make_shared<Handoff>(program);
        return [this, request, handoff, wine] { started(request, handoff->take(), wine); };
    };
    lookup_ = Background::run(
        this, [work, then](Background::Job& job) { *then = work(job); },
        [then] {
            // Taken out, so that what it holds ends on this thread.
            const Background::Answer run = std::exchange(*then, nullptr);
            if (run)
                run();
        },
        {Background::kBound, [this, directory = request.place.folder] {
             lookingUp_ = false;
             showStage();
             tellNoAnswer_(NoAnswerText::of(directory));
         }});
}

void GameLaunch::started(const Request& request, const StartedProgram& program, const std::string& wine)
{
    lookingUp_ = false;
    starting_ = true;
    startingTimer_->start();
    showStage();
    const QDateTime now = clock_.wall();
    if (program.pidfd >= 0) {
        auto run = std::make_unique<Run>();
        run->game = DisplayText::of(request.game);
        run->startedAt = now;
        // The start's own reading where it took one (the same clock), else now.
        run->clock =
            program.startedAt == std::chrono::steady_clock::time_point{} ? clock_.counted() : program.startedAt;
        if (run->clock > clock_.counted())
            run->clock = clock_.counted();
        run->logPath = program.logPath;
        run->wine = wine;
        run->watch = new SessionWatch(WatchedChild{program.pid, program.pidfd}, this);
        Run* raw = run.get();
        connect(run->watch, &SessionWatch::childEnded, this,
                [this, raw](const ChildEnd& end) { childEnded(raw, end); });
        connect(run->watch, &SessionWatch::ended, this, [this, raw](const ChildEnd& end) { ended(raw, end); });
        runs_.push_back(std::move(run));
        logCap_->start();
        if (runs_.size() == 1)
            emit runningChanged(true);
    }
    emit gameStarted(DisplayText::of(request.game), now);
}

void GameLaunch::startingOver()
{
    starting_ = false;
    showStage();
}

QString GameLaunch::runningGame() const
{
    return runs_.empty() ? QString() : runs_.back()->game;
}

void GameLaunch::stop()
{
    for (const std::unique_ptr<Run>& run : runs_) {
        if (run->watch->stopping())
            continue;
        run->watch->stop();
        if (!run->wine.empty()) {
            // Its Windows processes end with it; off the window's thread, as it waits.
            std::thread([wine = run->wine] { WinePreparation::endServer(wine); }).detach();
        }
    }
}

void GameLaunch::closeRuns()
{
    const QDateTime now = clock_.wall();
    const auto counted = clock_.counted();
    for (const std::unique_ptr<Run>& run : runs_) {
        if (!run->logPath.empty())
            RunLog::append(run->logPath, "still running when the catalog closed");
        emit sessionEnded(run->game, run->startedAt, now, millisecondsBetween(run->clock, counted),
                          static_cast<int>(PlaySession::End::Closed));
    }
    // The watches let go; the processes run on.
    runs_.clear();
    logCap_->stop();
}

void GameLaunch::childEnded(Run* run, const ChildEnd& end)
{
    run->childEnd = end;
    run->childRan = millisecondsBetween(run->clock, clock_.counted());
}

void GameLaunch::ended(Run* run, const ChildEnd& end)
{
    const auto found =
        std::find_if(runs_.begin(), runs_.end(), [run](const std::unique_ptr<Run>& r) { return r.get() == run; });
    if (found == runs_.end())
        return;
    std::unique_ptr<Run> over = std::move(*found);
    runs_.erase(found);
    over->watch->deleteLater();
    // The run lasted until the last process of its session ended.
    const qint64 ran = millisecondsBetween(over->clock, clock_.counted());
    const QDateTime endedAt = clock_.wall();
    const bool stopped = over->watch->stopping();
    const bool clean = !end.signalled && end.code == 0;
    const std::string how = ProcessLauncher::describe(end);
    // A program that ended soon and not cleanly is told, however long what it left behind ran on.
    const bool told = !(stopped || over->childRan >= kToldWithin.count() || clean);
    const QString game = over->game;
    const std::string log = over->logPath;
    // An end within the start is the start's end too.
    if (starting_ && runs_.empty()) {
        startingTimer_->stop();
        starting_ = false;
        showStage();
    }
    if (runs_.empty()) {
        logCap_->stop();
        emit runningChanged(false);
    }
    const PlaySession::End kind =
        stopped ? PlaySession::End::Stopped : (clean ? PlaySession::End::Ended : PlaySession::End::Failed);
    emit gameEnded(over->game, over->startedAt, ran, end.signalled, end.code);
    emit sessionEnded(over->game, over->startedAt, endedAt, ran, static_cast<int>(kind));
    if (log.empty() && !told)
        return;
    // The log's trim and its last lines, off this thread; told once they are in.
    auto lines = std::make_shared<std::vector<std::string>>();
    const auto tell = [this, told, game, end, log, lines] {
        if (!told)
            return;
        QStringList shown;
        for (const std::string& line : *lines)
            shown << DisplayText::of(line);
        QString text = tr("The game %1 %2 soon after it started.").arg(game, EndText::of(end));
        text += QStringLiteral("\n\n")
            + (shown.isEmpty() ? tr("It wrote nothing.")
                               : tr("Its last lines:\n%1").arg(shown.join(QLatin1Char('\n'))));
        if (!log.empty())
            text += QStringLiteral("\n\n") + tr("The whole output is in %1").arg(DisplayText::of(log));
        tell_(text);
    };
    Background::run(this,
                    [log, stopped, how, told, lines](Background::Job&) {
                        if (log.empty())
                            return;
                        if (stopped)
                            RunLog::append(log, "stopped");
                        RunLog::append(log, how);
                        RunLog::keepTail(log);
                        if (told)
                            *lines = RunLog::lastLines(log, kShownLines);
                    },
                    tell, {std::nullopt, tell});
}

void GameLaunch::showStage()
{
    if (wine_->busy()) {
        QString text = WinePreparation::stageText();
        if (pending_)
            text += QLatin1Char('\n')
                + (startingGame_.isEmpty() ? tr("Then the emulator starts.")
                                           : tr("Then %1 starts.").arg(startingGame_));
        emit stageChanged(text, true);
    } else if (lookingUp_ || starting_) {
        // Played with no game selected: the emulator alone.
        emit stageChanged(
            startingGame_.isEmpty() ? tr("Starting the emulator...") : tr("Starting %1...").arg(startingGame_), false);
    } else {
        emit stageChanged(QString(), false);
    }
}

}  // namespace vdz
