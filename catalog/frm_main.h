#pragma once

#include <QImage>
#include <QMainWindow>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/services.h"

class QLabel;
class QPushButton;
class QAction;
class QActionGroup;
class QTimer;

namespace vdz {

class CatalogSession;
class FindField;
class GameLaunch;
class LaunchBanner;
class GameFolder;
class GameListView;
class Library;
class PreviewLoader;

// The catalog window: the list of games, the preview, Play, Options, About,
// Exit. It builds, wires and shows; what it decides is its CatalogSession's.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(const Services& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // Window load: GetPath with the options-file test (first start leads
    // through the Options dialog), GetOptions, the game list. Call once before show().
    void Load();

    // Re-read the stored path (sets the game directory) and the switch string.
    // Always called in this order.
    void GetPath();
    void GetOptions();

    // The two values kept for the run. While the list's listing is read the
    // game directory stays empty: the emulator test comes with it.
    const std::string& gameDirectory() const;
    const std::string& switchString() const;

    // A game file named from outside (the command line, a second start, a
    // drop): selected when it lies in the folder the list shows, and played
    // too when `play`; otherwise the user is told which folder the catalog
    // lists. Waits for a listing still being read.
    void openGame(const std::filesystem::path& file, bool play);

    // Work on the file system not answered yet: a listing or a preview being
    // read, a Play whose lookups or start have not come back, a Play waiting
    // for the listing.
    bool awaitingAnswers() const;

    // What the catalog remembers: favourites, plays, its choices, the last game.
    Library& library() const { return *library_; }
    // A run of the emulator with that game (as listed) ended: kept as a play
    // when it ran long enough. The launch flow that sees the end calls it.
    bool recordPlay(const std::string& game, std::chrono::system_clock::time_point startedAt,
                    std::chrono::seconds runTime);
    // Play's starts: the launch state, the emulator's start and end (its
    // gameStarted and gameEnded signals).
    GameLaunch& launch() const { return *launch_; }

signals:
    // Exit was chosen (button, menu, Escape or the close box): end the program.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void buildKeys();
    void buildViewMenu();

    void Preview();
    void Play();
    void Options();
    void About();
    void Exit();
    void Favourite();
    void ForgetHistory();
    void ForgetAllHistory();

    // What needs the fonts and pictures loaded beside the building: the
    // pictures, the sizes that follow the fonts. Once, before the window shows.
    void completeWindow();

    // Points the list at the current game directory.
    void fillList();
    void listed();
    void refreshPreview(const std::string& upperPictureName);
    void previewAnswered(std::uint64_t id, const QImage& picture);
    void stopPreview();
    // Play's lookups and start, off this thread; a late answer is dropped.
    void startGame();
    // Top-left of a window of the given outer size centred over this one.
    QPoint centredOver(const QSize& outerSize) const;
    void showNotAvailable();
    // The empty list's words on what to do next.
    void showHint();
    // The View menu's choices, from the library and to it.
    void applyView();
    void viewChosen();
    // The favourite command follows the selected game.
    void showFavourite();
    // At start, once both the list and the library are in: the last game.
    void selectLastGame();
    void tell(const QString& text);
    // The game selected at the end is the one selected at the next start.
    void keepLastGame();
    // One "does not answer" box at a time: a dead mount answers nothing, and
    // the calls given up on would otherwise stack their boxes.
    void tellNoAnswer(const QString& text);
    // Wine made ready ahead for the emulator of the game directory read.
    void prepareWine();
    // The game openGame() was given, once the list shows its folder.
    void openPendingGame();

    Services services_;
    GameFolder* folder_ = nullptr;
    std::unique_ptr<CatalogSession> session_;
    std::thread fontLoader_;
    std::atomic<bool> fontsStarted_ = false;
    std::thread pictureLoader_;
    QImage logo_;
    std::vector<QImage> icons_;
    bool completed_ = false;
    bool painted_ = false;
    PreviewLoader* previews_ = nullptr;
    QTimer* previewClear_ = nullptr;  // the last game's picture goes if the new one is slow
    QTimer* previewBound_ = nullptr;  // no answer: told as not available
    int playsAwaitingListing_ = 0;
    QTimer* playWait_ = nullptr;  // a listing that does not come: Play told so
    bool exiting_ = false;
    Library* library_ = nullptr;
    bool listingSeen_ = false;
    bool lastGamePending_ = true;
    QString toldLater_;  // a word on the library file, kept for after the first paint
    QAction* mnuFavourite_ = nullptr;
    QAction* mnuForget_ = nullptr;
    QActionGroup* sortOrders_ = nullptr;
    QAction* mnuFavouritesOnly_ = nullptr;
    GameLaunch* launch_ = nullptr;
    LaunchBanner* banner_ = nullptr;
    bool noAnswerShown_ = false;
    std::string wineLookedAt_;  // the game directory Wine was made ready for
    std::optional<std::filesystem::path> pendingGame_;
    bool pendingPlay_ = false;

    QLabel* imgArvoline_ = nullptr;
    QLabel* lblListGames_ = nullptr;
    GameListView* filGames_ = nullptr;
    FindField* txtFind_ = nullptr;
    QLabel* lblPreview_ = nullptr;
    QLabel* imgPreview_ = nullptr;
    QLabel* lblNotAvailable_ = nullptr;
    QPushButton* cmdPlay_ = nullptr;
    QPushButton* cmdOptions_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
};

}  // namespace vdz
