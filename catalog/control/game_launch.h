#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options/emulator_place.h"
#include "platform/qt/background.h"

class QTimer;

namespace vdz {

class ProgramStarter;
class SessionWatch;
class WinePreparation;
struct ChildEnd;
struct StartedProgram;

// Play's start of the emulator, one at a time, and what follows it: the
// launch state from Play until the emulator has run a moment (Play meanwhile
// starts nothing), the run followed to the end of the last process of its
// session and, when the emulator ends soon and not cleanly, told with its
// status, its last lines and where its whole log is. Stop ends a run.
// Wine's prefix is made ahead of the first Play of a Windows emulator.
class GameLaunch : public QObject {
    Q_OBJECT

public:
    // From the start until the launch state ends.
    static constexpr std::chrono::milliseconds kStarting{2000};
    // An end that is not clean within this is told; later ones stay quiet.
    static constexpr std::chrono::milliseconds kToldWithin{10000};
    // The most of the emulator's last lines such a message shows.
    static constexpr std::size_t kShownLines = 20;

    // The clocks a run is measured on. The length is counted on
    // CLOCK_MONOTONIC (std::chrono::steady_clock), which stands still while
    // the machine sleeps, so a night in suspend is no play; the wall clock
    // only dates the run.
    struct Clock {
        std::function<std::chrono::steady_clock::time_point()> counted;
        std::function<QDateTime()> wall;
    };

    using Tell = std::function<void(const QString&)>;
    // `tell` shows a message over the window; `tellNoAnswer` one saying a
    // folder does not answer (at most one of those at a time).
    GameLaunch(ProgramStarter& starter, Tell tell, Tell tellNoAnswer, QObject* parent = nullptr);
    ~GameLaunch() override;

    // A start under way (its lookups, the start, its first moment, or Wine
    // prepared for it): Play starts nothing until it is over.
    bool underWay() const { return pending_.has_value() || lookingUp_ || starting_; }
    // An emulator that Play started still runs.
    bool running() const { return !runs_.empty(); }
    // The game of the run that lasts, as listed; empty when none.
    QString runningGame() const;

    // Ends every run: SIGTERM to each process of its session (and, for one
    // in the catalog's own Wine prefix, that prefix's server ended), SIGKILL
    // to what is left after SessionWatch::kKillAfter.
    void stop();
    // The catalog closes: the runs go on, each recorded up to now.
    void closeRuns();
    // For tests: other clocks.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Plays `game` with the emulator at `place` (its folder the game
    // directory) and the switches. Ignored while a start is under way.
    void play(const EmulatorPlace& place, const std::string& game, const std::string& switches);

    // Wine made ready ahead for the emulator at `place`, when it needs it.
    void prepareWine(const EmulatorPlace& place);
    void cancelPreparing();

signals:
    // The launch state's words, empty once it is over; `cancellable` when the
    // stage can be stopped (Wine being prepared).
    void stageChanged(const QString& text, bool cancellable);

    // An emulator that Play started is running; `game` is the file name as
    // listed, `startedAt` the wall-clock time of the start.
    void gameStarted(const QString& game, const QDateTime& startedAt);

    // That emulator has ended: how long it ran, and how it ended (`signalled`:
    // killed by signal `code`, else exited with status `code`). Comes on the
    // window's thread, once for every gameStarted whose end could be seen.
    void gameEnded(const QString& game, const QDateTime& startedAt, qint64 runMilliseconds, bool signalled, int code);

    // A run is over (or the catalog closes on it): its start and end on the
    // wall clock, its counted length and how it ended (a PlaySession::End).
    void sessionEnded(const QString& game, const QDateTime& startedAt, const QDateTime& endedAt,
                      qint64 countedMilliseconds, int end);

    // Whether an emulator that Play started runs (the gamepad waits meanwhile).
    void runningChanged(bool running);

private:
    struct Request {
        EmulatorPlace place;
        std::string game;
        std::string switches;
    };
    struct Run;

    void lookUpAndStart(const Request& request);
    void started(const Request& request, const StartedProgram& program, const std::string& wine);
    void startingOver();
    void ended(Run* run, const ChildEnd& end);
    void childEnded(Run* run, const ChildEnd& end);
    void showStage();

    ProgramStarter& starter_;
    Tell tell_;
    Tell tellNoAnswer_;
    Clock clock_;
    WinePreparation* wine_ = nullptr;
    QTimer* startingTimer_ = nullptr;
    QTimer* logCap_ = nullptr;
    std::optional<Request> pending_;  // waits for Wine to be ready
    bool lookingUp_ = false;
    bool starting_ = false;
    QString startingGame_;
    // The last lookup: while its thread still runs, answered or not, a dead
    // mount holds it, and no second one is started behind it.
    Background lookup_;
    Background capping_;  // the run logs held to their bound
    std::vector<std::unique_ptr<Run>> runs_;
};

}  // namespace vdz
