#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "catalog/preview_loader.h"
#include "options/options_record.h"
#include "platform/qt/services.h"

class QImage;
class QTimer;

namespace vdz {

class CatalogSession;
class CatalogView;
class GameFolder;
class GameInformation;
class GameLaunch;
class GameListModel;
class Library;
class PreviewLoader;

// The catalog's work behind its window:
//
//   options file -> CatalogSession -> game directory, switches, the list's hint
//   game folder -> GameFolder (worker) -> GameListModel -> listed() -> session
//   listed folder -> GameInformation (worker) -> the game information file
//   selected game -> PreviewLoader (thread) -> picture, or none in time
//   Play -> waits for the listing (bounded) -> GameLaunch -> emulator -> Library
//
// The window hands it what the user does and shows what it is told through
// CatalogView; nothing here blocks the window's thread on the game folder.
class CatalogController : public QObject {
    Q_OBJECT

public:
    // `games`: the list's model, which the folder's listings fill.
    CatalogController(const Services& services, GameListModel& games, CatalogView& view, QObject* parent);
    ~CatalogController() override;

    // GetPath with the options-file test (a first start leads through the
    // options), GetOptions, the list filled.
    void load();
    // The first frame shows the rows of a folder that answers at once.
    void waitForFirstFrame();
    // Before the window's first paint a listing read waits; after it comes
    // what waited for the paint (the listing, a word held back, Wine).
    void windowShowing();
    void windowPainted();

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

    Library& library() const { return *library_; }
    // The listed folder's game information file, followed.
    GameInformation& information() const { return *information_; }
    GameLaunch& launch() const { return *launch_; }
    bool recordPlay(const std::string& game, std::chrono::system_clock::time_point startedAt,
                    std::chrono::seconds runTime);
    // The game selected at the end is the one selected at the next start.
    void keepLastGame();
    // The row of the game selected at the last end, as the list shows it now.
    std::optional<int> lastGameRow() const;

private:
    void fillList();
    void listed();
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
    bool noAnswerShown_ = false;
    QString toldLater_;         // a word on the library file, kept for after the first paint
    std::string wineLookedAt_;  // the game directory Wine was made ready for
    std::optional<std::filesystem::path> pendingGame_;
    bool pendingPlay_ = false;
};

}  // namespace vdz
