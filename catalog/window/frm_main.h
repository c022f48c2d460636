#pragma once

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <string>

#include "catalog/control/catalog_view.h"
#include "platform/qt/services.h"

class QLabel;
class QPushButton;
class QAction;
class QActionGroup;

namespace vdz {

class BigScreen;
class CatalogController;
class FindField;
class LaunchBanner;
class GameListView;
class WindowLook;

// The catalog window: the list of games, the preview, Play, Options, About,
// Exit.
//
//   user -> frmMain (Play, Options, a selection, a drop) -> CatalogController
//   CatalogController -> CatalogView (list reset, hint, picture or none, the View, a message) -> frmMain
//   CatalogController (records, a run's stages) -> favourite marks, LaunchBanner, Big Screen
//
// It builds, shows and forwards; the controller decides and does the work,
// off this thread where it may block on the game folder.
class frmMain : public QMainWindow, private CatalogView {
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

    // A game file named from outside (the command line, a second start, a
    // drop): selected when it lies in the folder the list shows, and played
    // too when `play`; otherwise the user is told which folder the catalog
    // lists. Waits for a listing still being read.
    void openGame(const std::filesystem::path& file, bool play);

    // Work on the file system not answered yet: a listing or a preview being
    // read, a Play whose lookups or start have not come back, a Play waiting
    // for the listing.
    bool awaitingAnswers() const;

    // The work behind the window, for the program around it: the records'
    // end, what pauses while a game runs.
    CatalogController& controller() const { return *controller_; }

    // Big Screen, the catalog fullscreen for a TV and a gamepad (View, Big
    // Screen, F11): opened on this window's screen in its place; leaving it
    // shows this window again with the same game selected. Built when first
    // asked for, so that a start without it does not carry it.
    BigScreen& bigScreen();
    void openBigScreen();
    // To the front: Big Screen when it is open, else this window.
    void bringToFront();

signals:
    // Exit was chosen (button, menu, Escape or the close box): end the program.
    void exitRequested();
    // Big Screen was built, before it first opens.
    void bigScreenBuilt(BigScreen* screen);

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
    void buildBigScreen();
    void bigScreenLeft();
    // What a run shows in Big Screen, the running state with the game's name
    // and the launch's stage texts, kept for a Big Screen built during it.
    void connectBigScreenToRuns();

    void Preview();
    void Play();
    // Ends the game that runs, every process of it.
    void StopGame();
    void Options();
    void GameOptions();
    void About();
    void Exit();
    void Favourite();
    void PlayHistory();
    void ForgetHistory();
    void ForgetAllHistory();
    void EditGameInformation();
    void ShowGameInformationProblems();

    // What needs the fonts and pictures loaded beside the building: the
    // pictures, the sizes that follow the fonts. Once, before the window shows.
    void completeWindow();

    // Top-left of a window of the given outer size centred over this one.
    QPoint centredOver(const QSize& outerSize) const;
    // The View menu's choice, handed on; the selection stays on the game or
    // its nearest neighbour still shown.
    void viewChosen();
    // The favourite command follows the selected game.
    void showFavourite();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the controller asks and tells.
    std::string selectedGame() const override;
    QSize previewFrame() const override;
    bool selectGame(int row) override;
    void listReset() override;
    void showHint(const QString& text) override;
    void showPicture(const QImage& picture) override;
    void clearPicture() override;
    void showNotAvailable() override;
    void showNoPreview() override;
    void showView(const Choices& choices) override;
    void showInformation(std::shared_ptr<const GameInfoFile> file, bool titles) override;
    void restoreGame(int row) override;
    void tell(const QString& text) override;
    void editOptions(OptionsLoad load) override;

    Services services_;
    CatalogController* controller_ = nullptr;
    std::unique_ptr<WindowLook> look_;  // loads beside the building
    bool completed_ = false;
    bool exiting_ = false;
    QAction* mnuFavourite_ = nullptr;
    QAction* mnuForget_ = nullptr;
    QAction* mnuGameOptions_ = nullptr;
    QActionGroup* sortOrders_ = nullptr;
    QAction* mnuFavouritesOnly_ = nullptr;
    QAction* mnuShowTitles_ = nullptr;
    QAction* mnuGameInfo_ = nullptr;
    QAction* mnuOwnOptionsOnly_ = nullptr;
    QAction* mnuExit_ = nullptr;
    BigScreen* bigScreen_ = nullptr;
    QString runningTitle_;  // empty when no game runs
    QString stage_;
    QMetaObject::Connection viewSettled_;  // a View change waiting for its order
    LaunchBanner* banner_ = nullptr;
    LaunchBanner* running_ = nullptr;
    QAction* mnuStop_ = nullptr;
    QAction* mnuPlayHistory_ = nullptr;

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
