#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/collection/catalog_session.h"
#include "catalog/collection/game_info.h"
#include "catalog/collection/play_session.h"
#include "catalog/control/catalog_view.h"
#include "catalog/control/preview_loader.h"
#include "options/options_record.h"
#include "options/own_switches.h"
#include "platform/qt/background.h"
#include "platform/qt/services.h"

class QImage;
class QTimer;

namespace vdz {

class CatalogSession;
class GameFolder;
class GameInfoFile;
class GameInformation;
class GameLaunch;
class GameListModel;
class Library;
class PlayHistory;
class PreviewLoader;
struct GameRecord;

// The catalog's work behind its window:
//
//   options file (thread) -> CatalogSession -> game directory, switches, the list's hint
//   game folder -> GameFolder (worker) -> GameListModel -> listed() -> session
//   the emulator test the session asks for (thread, bounded) -> session
//   listed folder -> GameInformation (worker) -> the game information file
//   selected game -> PreviewLoader (thread) -> picture, or none in time
//   Play -> waits for the listing (bounded) -> GameLaunch -> emulator -> Library
//   View menu, Favourite, Forget, Game Options -> Library -> the signals below
//
// The window hands it what the user does and shows what it is told through
// CatalogView; the windows beside it (Big Screen, the play history) follow
// its signals. Nothing here blocks the window's thread on the game folder.
class CatalogController : public QObject {
    Q_OBJECT

public:
    // `games`: the list's model, which the folder's listings fill.
    CatalogController(const Services& services, GameListModel& games, CatalogView& view, QObject* parent);
    ~CatalogController() override;

    // GetPath with the options-file test (a first start leads through the
    // options), GetOptions, the list filled, once the file's read is in.
    void load();
    // The first frame shows the rows of a folder that answers at once: the
    // short wait on the window's thread, for the options file's read (if
    // load() did not have it) and then a small listing.
    void waitForFirstFrame();
    // Before the window's first paint a listing read waits; after it comes
    // what waited for the paint (the listing, a word held back, Wine).
    void windowShowing();
    void windowPainted();

    // The options file is read off this thread; GetOptions takes the switches
    // from that read once it is in.
    void GetPath();
    void GetOptions();
    const std::string& gameDirectory() const;
    const std::string& switchString() const;
    // The switch string Play passes for that game: the global settings with
    // the game's own values laid over them; the global string when it has none.
    std::string switchesFor(const std::string& game) const;
    const OptionsRecord& globalOptions() const;
    // The program and arguments Play starts for that game with that switch
    // string, as one line to show; asks nothing of the file system.
    QString commandLine(const std::string& game, const std::string& switches) const;

    // Options: the options file is read for the dialog off this thread, and
    // the view opens it once the read is in (then `then`, if any). One read
    // at a time: asked again meanwhile, nothing more happens. Within load(),
    // for the first start, the read is waited for up to `wait` without
    // events, as the first frame's short wait: so the dialog comes before the
    // window shows, as the start-up asks, where the file answers at once.
    void Options(std::function<void()> then = {}, std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // The options dialog closed: the list follows a changed game directory,
    // so Play never joins the new directory with a name from the old list.
    void optionsClosed();

    // The selected game's preview; the selection came, moved or was renamed.
    void Preview();
    // Where a game's picture lies, for a reader of another window's own;
    // nothing while the listing is awaited or when the game has none.
    std::optional<PreviewLoader::Request> pictureRequest(const std::string& game) const;
    // The selected game left the list: told not available.
    void selectedGameGone();
    // Nothing is selected any more: nothing previewed.
    void selectionLost();
    // The picture of that upper-cased name came, went or changed.
    void pictureChanged(const std::string& upperPictureName);
    // The list was reset: its hint again.
    void showHint();

    void Play();
    // A game file named from outside (the command line, a second start, a
    // drop): selected when it lies in the folder the list shows, and played
    // too when `play`; otherwise told which folder the catalog lists. Waits
    // for a listing still being read.
    void openGame(const std::filesystem::path& file, bool play);
    // A listing, a preview or a Play not answered yet.
    bool awaitingAnswers() const;

    // The View menu's choices, as stored; one the user made is stored and shown.
    const CatalogView::Choices& viewChoices() const { return choices_; }
    void chooseView(const CatalogView::Choices& choices);
    // The user moved, clicked or played: the last game is not restored over that.
    void userActed();

    // What the catalog remembers of the games, for the list and the windows
    // that show a game; the records are in once the library is read.
    const PlayHistory& history() const;
    const std::unordered_map<std::string, OwnSwitches>& allOwnSwitches() const;
    const GameRecord* record(const std::string& game) const;
    // The key a game's record and recordChanged() go by.
    static std::string recordKey(std::string_view game);
    bool isFavourite(const std::string& game) const;
    // The selected game's Favourite turned over.
    void Favourite();
    void forget(const std::string& game);
    void forgetAll(bool favouritesToo);
    // The game's sessions, the latest first, once read (nothing when they cannot be).
    void readSessions(const std::string& game, std::function<void(std::optional<std::vector<PlaySession>>)> answer);
    void deleteSessions(const std::string& game, std::vector<std::int64_t> ids);
    // The game's own switch values (Game Options).
    const OwnSwitches& ownSwitches(const std::string& game) const;
    void setOwnSwitches(const std::string& game, OwnSwitches own);

    // The listed folder's game information file, its folder, and why its
    // last read failed (0: it did not).
    std::shared_ptr<const GameInfoFile> informationFile() const;
    const std::filesystem::path& informationFolder() const;
    int informationReadError() const;
    // What the file says of that game; nothing when it has no entry.
    std::optional<GameInfo> gameInfo(const std::string& game) const;
    // The file was saved from here: shown at once, not at its next look.
    void informationSaved();

    // A file named from outside names a game by its kind.
    static bool isGameFile(const std::filesystem::path& file);
    // The game that runs, as shown; empty when none does.
    QString runningGame() const;
    void StopGame();
    // The start's Wine preparation given up.
    void cancelPreparing();
    // The window closed without Exit: the last game kept, a game still
    // running runs on with its run so far recorded.
    void windowClosed();

    // The records, for the program's end; the launch, for what pauses during a run.
    Library& library() const { return *library_; }
    GameLaunch& launch() const { return *launch_; }
    // The game selected at the end is the one selected at the next start.
    void keepLastGame();
    // The row of the game selected at the last end, as the list shows it now.
    std::optional<int> lastGameRow() const;

signals:
    // Any record may have changed (also at loading), or the one of that key.
    void recordsChanged();
    void recordChanged(const std::string& key);
    // The game information file changed.
    void informationChanged();
    // What Play's start is doing; empty when it is over.
    void stageChanged(const QString& text, bool cancellable);
    // A game started: its name as listed and its title (the name when it has none).
    void gameStarted(const QString& game, const QString& title);
    void runningChanged(bool running);

private:
    void fillList();
    // The options file read off this thread; `then` once it is taken.
    void whenRead(std::function<void()> then);
    void takeRead();
    // The start's short wait for the read, on this thread.
    void waitForRead(std::chrono::milliseconds bound);
    void loadRead();
    void optionsRead();
    void listed();
    // The emulator test the session waits for, off this thread, within the
    // bound, and told when it does not answer.
    void testEmulator();
    // What follows a listing or the test's answer; `refill` as the session gives it.
    void decided(bool wasAwaiting, bool refill);
    void stopPreview();
    void showNotAvailable();
    void previewAnswered(std::uint64_t id, const QImage& picture);
    // Play's lookups and start, off this thread; a late answer is dropped.
    void startGame();
    // A Play that waited starts once the listing and the library are both in.
    void startWaitingPlay();
    bool awaitingOwnSwitches() const;
    // One "does not answer" box at a time: a dead mount answers nothing, and
    // the calls given up on would otherwise stack their boxes.
    void tellNoAnswer(const QString& text);
    // Wine made ready ahead for the emulator of the game directory read.
    void prepareWine();
    // The game openGame() was given, once the list shows its folder.
    void openPendingGame();
    // The View choices as stored, and shown.
    CatalogView::Choices storedChoices() const;
    void applyView();
    // Whether listings wait: for the window's first paint, or for a library
    // being read whose stored View orders the list otherwise than by name.
    void holdListings();
    bool holdsForLibrary() const;
    // At start, once both the list and the library are in: the last game,
    // unless the user has moved, clicked or played meanwhile.
    void selectLastGame();
    void selectOpened(const std::filesystem::path& file, bool play, const std::filesystem::path& listed);

    Services services_;
    GameListModel& games_;
    CatalogView& view_;
    GameFolder* folder_ = nullptr;
    std::unique_ptr<CatalogSession> session_;
    PreviewLoader* previews_ = nullptr;
    QTimer* previewClear_ = nullptr;  // the last game's picture goes if the new one is slow
    QTimer* previewBound_ = nullptr;  // no answer: told as not available
    Library* library_ = nullptr;
    GameInformation* information_ = nullptr;
    GameLaunch* launch_ = nullptr;
    int playsWaiting_ = 0;
    QTimer* playWait_ = nullptr;  // a listing that does not come: Play told so
    bool painted_ = false;
    bool windowHolds_ = false;       // the listing waits for the first paint
    QTimer* libraryWait_ = nullptr;  // how long a listing waits for the library
    bool noAnswerShown_ = false;
    QString toldLater_;         // a word on the library file, kept for after the first paint
    std::string wineLookedAt_;  // the game directory Wine was made ready for
    std::optional<std::filesystem::path> pendingGame_;
    bool pendingPlay_ = false;
    CatalogView::Choices choices_;
    bool listingSeen_ = false;
    bool lastGamePending_ = true;
    Background optionsRead_;
    bool dialogLoading_ = false;      // the Options dialog's read is under way
    bool firstStartOptions_ = false;  // the first start's Options, before the list is filled
    bool loading_ = false;            // within load()
    std::shared_ptr<std::optional<CatalogSession::OptionsRead>> reading_;  // what optionsRead_ found
    bool switchesWanted_ = false;                                          // GetOptions while it reads
    bool takingRead_ = false;
    // The options file is being read, or what waits for it is under way.
    bool readPending() const { return reading_ || takingRead_ || firstStartOptions_; }
    std::vector<std::function<void()>> afterRead_;
    Background emulatorTest_;
    std::string testing_;  // the file emulatorTest_ tests
};

}  // namespace vdz
