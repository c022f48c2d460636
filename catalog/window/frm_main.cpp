/*
 * Builds the catalog window, with its list, preview, buttons, menus and keys, and passes what the
 * user does to a CatalogController. The controller is given the window, whose show and clear
 * methods present the pictures, hints and messages. The selection model and the menu's actions are
 * the shared state: preview, menu ticks and Big Screen, a second window built on first use, all
 * work from them. Pictures, fonts and the final size wait for completeWindow(), which has to run
 * before anything is measured or centred over the window.
 */
#include "catalog/window/frm_main.h"

#include <utility>

#include "about/frm_about.h"
#include "catalog/control/catalog_controller.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_order_model.h"
#include "catalog/control/game_sort.h"
#include "catalog/window/big_screen.h"
#include "catalog/window/find_field.h"
#include "catalog/window/frm_play_history.h"
#include "catalog/window/game_info_dialog.h"
#include "catalog/window/game_info_problems_dialog.h"
#include "catalog/window/game_list_view.h"
#include "catalog/window/launch_banner.h"
#include "catalog/window/window_look.h"
#include "options_dialog/frm_game_options.h"
#include "options_dialog/frm_options.h"
#include "platform/qt/device_picture.h"
#include "platform/qt/display_text.h"
#include "platform/qt/message_box.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/twips.h"
#include "platform/qt/window_placement.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace vdz {

namespace {

// A label never cuts its text: where the toolkit's font is wider than the
// design's, it grows to the right.
void fitWidthToText(QLabel& label)
{
    // Grows only. A label 97 pixels wide whose text needs 110 becomes 110 wide, while one whose
    // text needs 80 keeps its 97. The height is looked at only when the width grows, and then
    // never shrinks.
    const QSize hint = label.sizeHint();
    if (hint.width() > label.width())
        label.resize(hint.width(), std::max(label.height(), hint.height()));
}

// lblNotAvailable's place as designed; it fits its text about the same centre.
constexpr int kNotAvailable[] = {3840, 3240, 2040, 195};

}  // namespace

// Builds the window without showing it. buildControls() has to come first: the menu connects to
// the find field it makes, and connectBigScreenToRuns() connects to the controller it makes.
frmMain::frmMain(const Services& services, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    look_ = std::make_unique<WindowLook>(screen ? screen->devicePixelRatio() : 1.0);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Arvoline. The ultimate game collection"));

    buildControls();
    buildMenu();
    buildKeys();
    connectBigScreenToRuns();
    setAcceptDrops(true);

    QPoint origin;
    if (screen)
        origin = screen->geometry().topLeft();
    // The design's position counts from the primary screen's own corner, which need not be 0,0 on
    // a desktop of several screens. The offset may not suit a small screen, so the placement is
    // checked right after.
    move(origin + Twips::point(1650, 2520));
    WindowPlacement::keepOnScreen(*this);
}

frmMain::~frmMain() = default;

// Finishes what the constructor put off. Load(), showing, Big Screen, messages and the dialogs
// each call it, and whichever comes first does the work. completed_ is set before the work starts,
// so a call arriving in the middle returns at once.
void frmMain::completeWindow()
{
    if (completed_)
        return;
    completed_ = true;
    WindowLook::Pictures pictures = look_->takePictures();
    imgArvoline_->setPixmap(QPixmap::fromImage(std::move(pictures.logo)));
    setWindowIcon(ProgramIcon::icon(std::move(pictures.icons)));
    // The labels below are measured by their text, so the fonts have to be there first; measured
    // earlier, they would be fitted to another font's widths.
    look_->waitForFonts();
    fitWidthToText(*lblListGames_);
    fitWidthToText(*lblPreview_);
    const QRect design = Twips::rect(kNotAvailable[0], kNotAvailable[1], kNotAvailable[2], kNotAvailable[3]);
    // The text's own size is put about the centre of the designed rectangle, which lies at 3840 +
    // 2040 / 2 = 4860 twips from the left. A wider font therefore spreads equally to both sides.
    QRect fitted(QPoint(), lblNotAvailable_->sizeHint());
    fitted.moveCenter(design.center());
    lblNotAvailable_->setGeometry(fitted);
    // The client area is fixed; the frame follows it and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // With the fixed size constraint set, the window takes its size from the layout, that is from
    // the client widget's fixed size and the menu bar above it.
    adjustSize();
}

void frmMain::showEvent(QShowEvent* event)
{
    // Does nothing when Load() has already completed the window; a window shown without it gets
    // its pictures and size here, before the base class handles the event.
    completeWindow();
    controller_->windowShowing();
    QMainWindow::showEvent(event);
}

void frmMain::paintEvent(QPaintEvent* event)
{
    controller_->windowPainted();
    QMainWindow::paintEvent(event);
}

// Places the controls in twips and then wires them up. The order follows what each step needs: the
// list before the find field, the preview frame before its banners, and the list's model before
// the controller, to which most of the connections after it lead.
void frmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The client is what fixes the window's size; completeWindow() makes the layout follow it.
    client->setFixedSize(Twips::size(6705, 5280));
    setCentralWidget(client);

    imgArvoline_ = new QLabel(client);
    imgArvoline_->setObjectName(QStringLiteral("imgArvoline"));
    imgArvoline_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgArvoline_->setGeometry(Twips::rect(0, 0, 4590, 1335));
    imgArvoline_->setAccessibleName(tr("Vadodozav logo"));

    auto* line = new QFrame(client);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(1);
    // Two pixels, the first on the line's own y.
    line->setGeometry(QRect(Twips::point(0, 1440), QSize(Twips::toPixels(6720), 2)));

    lblListGames_ = new QLabel(tr("Available Games:"), client);
    lblListGames_->setObjectName(QStringLiteral("lblListGames"));
    lblListGames_->setGeometry(Twips::rect(120, 1680, 1455, 255));

    filGames_ = new GameListView(client);
    filGames_->setObjectName(QStringLiteral("filGames"));
    filGames_->setGeometry(Twips::rect(120, 1920, 2295, 2790));
    filGames_->setAccessibleName(tr("Available Games"));

    txtFind_ = new FindField(*filGames_, client);

    lblPreview_ = new QLabel(tr("Preview Of The Game"), client);
    lblPreview_->setObjectName(QStringLiteral("lblPreview"));
    lblPreview_->setGeometry(Twips::rect(2880, 1680, 1935, 255));

    imgPreview_ = new QLabel(client);
    imgPreview_->setObjectName(QStringLiteral("imgPreview"));
    imgPreview_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imgPreview_->setLineWidth(1);
    imgPreview_->setAlignment(Qt::AlignCenter);
    imgPreview_->setGeometry(Twips::rect(2880, 2040, 3615, 2655));
    imgPreview_->setAccessibleName(tr("Preview Of The Game"));

    lblNotAvailable_ = new QLabel(tr("PREVIEW NOT AVAILABLE"), client);
    lblNotAvailable_->setObjectName(QStringLiteral("lblNotAvailable"));
    lblNotAvailable_->setAlignment(Qt::AlignCenter);
    lblNotAvailable_->setGeometry(Twips::rect(kNotAvailable[0], kNotAvailable[1], kNotAvailable[2], kNotAvailable[3]));
    // The label is a sibling of the preview frame, not its child, so it is raised to lie over the
    // picture. It stays hidden until showNotAvailable().
    lblNotAvailable_->raise();
    lblNotAvailable_->hide();

    banner_ = new LaunchBanner(*imgPreview_);
    // While a run lasts, in the same place; the start's words go over it.
    running_ = new LaunchBanner(*imgPreview_, QStringLiteral("fraRunning"));

    cmdPlay_ = new QPushButton(tr("Play"), client);
    cmdPlay_->setObjectName(QStringLiteral("cmdPlay"));
    cmdPlay_->setGeometry(Twips::rect(360, 4800, 1695, 375));
    // In a main window this does not make Enter press the button; the defaultButtonKey action in
    // buildKeys() does that.
    cmdPlay_->setDefault(true);

    cmdOptions_ = new QPushButton(tr("&Options"), client);
    cmdOptions_->setObjectName(QStringLiteral("cmdOptions"));
    cmdOptions_->setGeometry(Twips::rect(3120, 4800, 1215, 375));

    cmdExit_ = new QPushButton(tr("E&xit"), client);
    cmdExit_->setObjectName(QStringLiteral("cmdExit"));
    cmdExit_->setGeometry(Twips::rect(4800, 4800, 1695, 375));

    setTabOrder(filGames_, cmdPlay_);
    setTabOrder(cmdPlay_, cmdOptions_);
    setTabOrder(cmdOptions_, cmdExit_);
    filGames_->setFocus();

    // The work behind the window; the list follows its folder, the selected
    // game stays selected, and its preview follows its picture.
    GameListModel& games = filGames_->games();
    // The controller gets the list's model and this window, so both have their controls by now.
    // Everything below that connects to it or asks it for data has to stay after this line.
    controller_ = new CatalogController(services_, games, *this, this);
    // Whoever changes the selection, be it a click, the find field or restoreGame(), reaches the
    // preview through this one connection, so none of them calls Preview() itself.
    connect(filGames_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmMain::Preview);
    // Qt delivers key presses to the view but mouse presses to its viewport, so both are watched
    // for eventFilter() to notice the user acting.
    filGames_->installEventFilter(this);
    filGames_->viewport()->installEventFilter(this);
    // Nothing found: no game selected, so none previewed.
    connect(txtFind_, &FindField::selectionLost, controller_, &CatalogController::selectionLost);

    // The records are read on the library's thread; the list shows them
    // when they come.
    filGames_->setHistory(&controller_->history());
    // The list and its order model are given the addresses of the controller's own data, so the
    // signals below need only tell that something changed, or which game's record did, without
    // carrying the records.
    filGames_->ordered().setOwnOptions(&controller_->allOwnSwitches());
    connect(controller_, &CatalogController::recordsChanged, this, [this] {
        filGames_->ordered().historyChanged();
        showFavourite();
    });
    connect(controller_, &CatalogController::recordChanged, this, [this](const std::string& key) {
        filGames_->ordered().recordChanged(key);
        showFavourite();
    });
    connect(filGames_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmMain::showFavourite);
    // An empty text marks the end of a start. It goes to the banner like any other stage and also
    // takes the busy pointer away.
    connect(controller_, &CatalogController::stageChanged, this, [this](const QString& text, bool cancellable) {
        banner_->showStage(text, cancellable);
        // The window answers throughout; the pointer says a start is on its way.
        if (text.isEmpty())
            unsetCursor();
        else
            setCursor(Qt::BusyCursor);
    });
    connect(banner_, &LaunchBanner::cancelRequested, controller_, &CatalogController::cancelPreparing);
    // Asks the controller for the game's name instead of taking it from a signal, so the same
    // lambda serves both gameStarted and runningChanged. With no game running the banner gets an
    // empty text.
    auto showRunning = [this] {
        const QString game = controller_->runningGame();
        running_->showStage(game.isEmpty() ? QString() : tr("%1 is running").arg(game), false);
        // Both banners share one place, so the start's words are put back on top once the running
        // game has been shown.
        banner_->raise();
    };
    // A second game played meanwhile is the one named.
    connect(controller_, &CatalogController::gameStarted, this, showRunning);
    connect(controller_, &CatalogController::runningChanged, this, [this, showRunning](bool running) {
        // buildMenu() makes this action after the connection is set up. The member is read when
        // the signal comes, so no run may be reported before the menu is built.
        mnuStop_->setEnabled(running);
        showRunning();
        // Back from the game: the same game stays selected.
        if (!running && isVisible()) {
            // Not reached while Big Screen is in use, because this window is hidden then and must
            // not push itself in front.
            raise();
            activateWindow();
        }
    });
    connect(filGames_, &GameListView::selectedGameLeft, controller_, &CatalogController::selectedGameGone);
    connect(&games, &QAbstractItemModel::modelReset, controller_, &CatalogController::showHint);
    connect(&games, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        // A renamed selected game: its picture's name may have changed with it.
        const std::optional<int> row = filGames_->selectedGame();
        // selectedGame() gives a row of the games model, as first and last are, so sorting and
        // filtering do not disturb the comparison. A change of rows 3 to 7 previews again when row
        // 5 is selected, and leaves the preview alone when row 8 is.
        if (row && *row >= first.row() && *row <= last.row())
            Preview();
    });
    connect(&games, &GameListModel::pictureChanged, controller_, &CatalogController::pictureChanged);
    // A double-click first selects (and so previews) the game, then plays it.
    connect(filGames_, &QAbstractItemView::doubleClicked, this, &frmMain::Play);
    connect(cmdPlay_, &QPushButton::clicked, this, &frmMain::Play);
    connect(cmdOptions_, &QPushButton::clicked, this, &frmMain::Options);
    connect(cmdExit_, &QPushButton::clicked, this, &frmMain::Exit);
}

// Makes the File, View and Help menus. Actions that need a selected game start disabled, and
// showFavourite() enables them; Stop Game follows runningChanged instead. Several actions are kept
// as members because Big Screen or the view code reads them later.
void frmMain::buildMenu()
{
    // The menu bar stays in the window, whose layout is measured below it,
    // rather than going to a desktop-wide menu (asking the desktop for one
    // also costs a round trip at every start).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The first call of menuBar() creates the bar, so the attribute above has to be set before it.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));

    QAction* play = file->addAction(tr("&Play Game"));
    play->setObjectName(QStringLiteral("mnuPlay"));
    play->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(play, &QAction::triggered, this, &frmMain::Play);

    mnuStop_ = file->addAction(tr("&Stop Game"));
    mnuStop_->setObjectName(QStringLiteral("mnuStop"));
    mnuStop_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    mnuStop_->setEnabled(false);
    connect(mnuStop_, &QAction::triggered, this, &frmMain::StopGame);

    QAction* find = file->addAction(tr("&Find Game..."));
    find->setObjectName(QStringLiteral("mnuFind"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, txtFind_, &FindField::open);

    mnuGameInfo_ = file->addAction(tr("Game &Information..."));
    mnuGameInfo_->setObjectName(QStringLiteral("mnuGameInfo"));
    mnuGameInfo_->setEnabled(false);
    mnuGameInfo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(mnuGameInfo_, &QAction::triggered, this, &frmMain::EditGameInformation);

    mnuFavourite_ = file->addAction(tr("F&avourite"));
    mnuFavourite_->setObjectName(QStringLiteral("mnuFavourite"));
    mnuFavourite_->setCheckable(true);
    mnuFavourite_->setEnabled(false);
    mnuFavourite_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Connected to triggered and not to toggled: showFavourite() sets the tick from the record,
    // and with toggled that alone would count as the user changing the favourite.
    connect(mnuFavourite_, &QAction::triggered, this, &frmMain::Favourite);

    file->addSeparator()->setObjectName(QStringLiteral("mnuSep3"));
    mnuPlayHistory_ = file->addAction(tr("Play His&tory..."));
    mnuPlayHistory_->setObjectName(QStringLiteral("mnuPlayHistory"));
    mnuPlayHistory_->setEnabled(false);
    connect(mnuPlayHistory_, &QAction::triggered, this, &frmMain::PlayHistory);
    mnuForget_ = file->addAction(tr("Forget Play &History..."));
    mnuForget_->setObjectName(QStringLiteral("mnuForget"));
    mnuForget_->setEnabled(false);
    connect(mnuForget_, &QAction::triggered, this, &frmMain::ForgetHistory);
    QAction* forgetAll = file->addAction(tr("Forget All Play Histor&y..."));
    forgetAll->setObjectName(QStringLiteral("mnuForgetAll"));
    connect(forgetAll, &QAction::triggered, this, &frmMain::ForgetAllHistory);

    file->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));

    QAction* options = file->addAction(tr("&Options..."));
    options->setObjectName(QStringLiteral("mnuOptions"));
    options->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(options, &QAction::triggered, this, &frmMain::Options);
    mnuGameOptions_ = file->addAction(tr("&Game Options..."));
    mnuGameOptions_->setObjectName(QStringLiteral("mnuGameOptions"));
    mnuGameOptions_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    mnuGameOptions_->setEnabled(false);
    connect(mnuGameOptions_, &QAction::triggered, this, &frmMain::GameOptions);

    file->addSeparator()->setObjectName(QStringLiteral("mnusep1"));

    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    mnuExit_ = exit;
    // The desktop's quit key.
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &frmMain::Exit);

    buildViewMenu();

    QMenu* help = menuBar()->addMenu(tr("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));

    QAction* problems = help->addAction(tr("Game Information Problems"));
    problems->setObjectName(QStringLiteral("mnuGameInfoProblems"));
    connect(problems, &QAction::triggered, this, &frmMain::ShowGameInformationProblems);

    QAction* about = help->addAction(tr("About..."));
    about->setObjectName(QStringLiteral("mnuAbout"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &frmMain::About);
}

// Makes the view choices, all of which lead to viewChosen(). The action group is exclusive, so
// ticking one order unticks the one before it, while the other three choices are independent
// ticks.
void frmMain::buildViewMenu()
{
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    sortOrders_ = new QActionGroup(this);
    sortOrders_->setObjectName(QStringLiteral("sortOrders"));
    const std::span<const GameSort> sorts = GameSort::all();
    for (std::size_t at = 0; at < sorts.size(); ++at) {
        const GameSort& choice = sorts[at];
        QAction* sort = view->addAction(tr(choice.text));
        sort->setObjectName(QLatin1String(choice.objectName));
        sort->setCheckable(true);
        // Sorts are told apart by address, not by content, so byName() has to refer to an element
        // of all() for the first tick to appear.
        sort->setChecked(&choice == &GameSort::byName());
        // The position in GameSort::all() is how viewChosen() and showView() get from an action
        // back to its sort; the third action carries 2 and stands for all()[2].
        sort->setData(static_cast<int>(at));
        sortOrders_->addAction(sort);
        connect(sort, &QAction::triggered, this, &frmMain::viewChosen);
    }
    view->addSeparator()->setObjectName(QStringLiteral("mnuSep4"));
    mnuFavouritesOnly_ = view->addAction(tr("Favourites &Only"));
    mnuFavouritesOnly_->setObjectName(QStringLiteral("mnuFavouritesOnly"));
    mnuFavouritesOnly_->setCheckable(true);
    connect(mnuFavouritesOnly_, &QAction::triggered, this, &frmMain::viewChosen);
    mnuOwnOptionsOnly_ = view->addAction(tr("&Games With Own Options"));
    mnuOwnOptionsOnly_->setObjectName(QStringLiteral("mnuOwnOptionsOnly"));
    mnuOwnOptionsOnly_->setCheckable(true);
    connect(mnuOwnOptionsOnly_, &QAction::triggered, this, &frmMain::viewChosen);
    view->addSeparator()->setObjectName(QStringLiteral("mnuSep5"));
    mnuShowTitles_ = view->addAction(tr("Show &Titles"));
    mnuShowTitles_->setObjectName(QStringLiteral("mnuShowTitles"));
    mnuShowTitles_->setCheckable(true);
    mnuShowTitles_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(mnuShowTitles_, &QAction::triggered, this, &frmMain::viewChosen);
    view->addSeparator()->setObjectName(QStringLiteral("mnuSep6"));
    QAction* bigScreen = view->addAction(tr("Big Screen"));
    bigScreen->setObjectName(QStringLiteral("mnuBigScreen"));
    bigScreen->setShortcut(QKeySequence(Qt::Key_F11));
    connect(bigScreen, &QAction::triggered, this, &frmMain::openBigScreen);
}

// Builds Big Screen at the first call and returns the same one after that. Code that must not
// cause it to be built tests bigScreen_ instead.
BigScreen& frmMain::bigScreen()
{
    if (!bigScreen_)
        buildBigScreen();
    return *bigScreen_;
}

// Lends Big Screen this window's own rows, selection and menu actions, so that a choice made in
// either window holds for both. It is then caught up with a start or run already under way, since
// the signals for those went by before it existed.
void frmMain::buildBigScreen()
{
    BigScreen::Catalog catalog;
    catalog.rows = &filGames_->ordered();
    catalog.selection = filGames_->selectionModel();
    // The row counts in the order shown; gameAt() turns it into a row of the games model, where
    // the name is found.
    catalog.gameAt = [this](int row) { return std::string(filGames_->games().name(filGames_->gameAt(row))); };
    catalog.pictureOf = [this](const std::string& game) { return controller_->pictureRequest(game); };
    catalog.controller = controller_;
    // These actions, and mnuStop_ below, come from buildMenu(), so Big Screen cannot be built
    // before the menu.
    catalog.sorts = sortOrders_->actions();
    catalog.favouritesOnly = mnuFavouritesOnly_;
    catalog.quit = mnuExit_;
    bigScreen_ = new BigScreen(std::move(catalog), this);
    // Installed before Big Screen is first shown, so that eventFilter() sees its first show and
    // paint.
    bigScreen_->installEventFilter(this);
    connect(bigScreen_, &BigScreen::playRequested, this, &frmMain::Play);
    connect(bigScreen_, &BigScreen::favouriteRequested, this, &frmMain::Favourite);
    connect(bigScreen_, &BigScreen::left, this, &frmMain::bigScreenLeft);
    // Stop as the catalog window has it; the pad's chord during a run reaches
    // mnuStop through GamepadActions whichever window is in front.
    bigScreen_->setStopChord(tr("Back+Start (hold)"));
    connect(bigScreen_, &BigScreen::stopRequested, mnuStop_, &QAction::trigger);
    if (!stage_.isEmpty())
        bigScreen_->showStage(stage_);
    if (!runningTitle_.isEmpty())
        bigScreen_->showRun(true, runningTitle_);
    // Sent last, so whoever listens receives Big Screen connected and already showing the current
    // stage and run.
    emit bigScreenBuilt(bigScreen_);
}

// Notes the stage and the running game's title even while there is no Big Screen; buildBigScreen()
// reads them when it is made later. Connected once, so each lambda has to test bigScreen_ for
// itself.
void frmMain::connectBigScreenToRuns()
{
    connect(controller_, &CatalogController::gameStarted, this, [this](const QString&, const QString& title) {
        runningTitle_ = title;
        if (bigScreen_)
            bigScreen_->showRun(true, title);
    });
    connect(controller_, &CatalogController::runningChanged, this, [this](bool running) {
        // The beginning of a run is left to gameStarted, which brings the title that this signal
        // lacks.
        if (running)
            return;
        runningTitle_.clear();
        if (bigScreen_)
            bigScreen_->showRun(false, {});
    });
    connect(controller_, &CatalogController::stageChanged, this, [this](const QString& text) {
        stage_ = text;
        if (bigScreen_)
            bigScreen_->showStage(text);
    });
}

void frmMain::openBigScreen()
{
    // The call also builds Big Screen when needed, which is why bigScreen_ can be used directly
    // further down.
    if (bigScreen().isOpen())
        return;
    controller_->userActed();
    completeWindow();
    if (txtFind_->isOpen())
        txtFind_->dismiss();
    // A program started straight into Big Screen has not shown this window, so the primary screen
    // is taken then; otherwise Big Screen opens where the window is.
    QScreen* on = isVisible() ? screen() : QGuiApplication::primaryScreen();
    bigScreen_->enter(on);
    // Hidden only after Big Screen has been entered, so the user is not left for a moment without
    // either window.
    hide();
}

void frmMain::bigScreenLeft()
{
    show();
    raise();
    activateWindow();
    filGames_->setFocus();
    // The selection is shared with Big Screen, so it may have moved far from the rows last in view
    // here.
    if (filGames_->currentIndex().isValid())
        filGames_->scrollTo(filGames_->currentIndex());
}

void frmMain::bringToFront()
{
    // The two pointers have no common type of their own, hence the cast to QWidget.
    QWidget* front = bigScreen_ && bigScreen_->isOpen() ? static_cast<QWidget*>(bigScreen_) : this;
    front->raise();
    front->activateWindow();
}

// Puts the given choices on the menu and the order model. setChecked() does not emit triggered, so
// viewChosen() does not run and the choices are not sent to the controller again. For titles only
// the tick is set here; showInformation() changes the names and the order by title.
void frmMain::showView(const Choices& choices)
{
    for (QAction* action : sortOrders_->actions())
        action->setChecked(&GameSort::all()[static_cast<std::size_t>(action->data().toInt())] == choices.sort);
    mnuFavouritesOnly_->setChecked(choices.favouritesOnly);
    mnuOwnOptionsOnly_->setChecked(choices.ownOptionsOnly);
    mnuShowTitles_->setChecked(choices.showTitles);
    GameOrderModel& ordered = filGames_->ordered();
    ordered.setOrder(*choices.sort);
    ordered.setFavouritesOnly(choices.favouritesOnly);
    ordered.setOwnOptionsOnly(choices.ownOptionsOnly);
}

void frmMain::showInformation(std::shared_ptr<const GameInfoFile> file, bool titles)
{
    filGames_->games().setInformation(std::move(file), titles);
    filGames_->ordered().setTitleOrder(titles);
}

// Unlike selectGame(), this neither takes the focus nor closes an open find field, and a row that
// cannot be selected is passed over silently.
void frmMain::restoreGame(int row)
{
    filGames_->selectGame(row);
}

// Sends all the menu's ticks to the controller as one set of choices, then sees to the selection.
// The rows shown are noted before the call, since it may rearrange them. The selection is settled
// at once, or when orderArrived comes if the order model is still at work.
void frmMain::viewChosen()
{
    GameOrderModel& ordered = filGames_->ordered();
    // The games as shown before, so a game the filter hides leaves the
    // selection on its nearest neighbour still shown.
    const std::optional<int> selected = filGames_->selectedGame();
    // Holds rows of the games model in the order shown, with at as the selected game's place among
    // them. With nothing selected they stay empty and -1, and settling moves nothing.
    std::vector<int> before;
    int at = -1;
    if (selected) {
        at = filGames_->currentIndex().row();
        before.reserve(static_cast<std::size_t>(ordered.rowCount()));
        for (int row = 0; row < ordered.rowCount(); ++row)
            before.push_back(filGames_->gameAt(row));
    }
    Choices choices;
    choices.sort = &GameSort::all()[static_cast<std::size_t>(sortOrders_->checkedAction()->data().toInt())];
    choices.favouritesOnly = mnuFavouritesOnly_->isChecked();
    choices.ownOptionsOnly = mnuOwnOptionsOnly_->isChecked();
    choices.showTitles = mnuShowTitles_->isChecked();
    controller_->chooseView(choices);
    // An order being made is settled when it comes, the rows shown till then
    // being those of before.
    disconnect(viewSettled_);
    // Works from the values captured when the choice was made. Called at once, it corrects a
    // selection that differs from the earlier one; called late, it acts only when no game is
    // selected at all.
    auto settle = [this, selected, at, before = std::move(before)](bool late) {
        // A game the user chose meanwhile stays chosen.
        const std::optional<int> now = filGames_->selectedGame();
        if (selected && now != selected && !(late && now)) {
            const int count = static_cast<int>(before.size());
            bool moved = false;
            // Searches outwards from the old place, the game below before the one above. With
            // before {7, 2, 9, 4} and at 1, step 1 tries 9 and then 7, and step 2 tries 4, as -1
            // is out of range. Step 3 is outside at both ends and stops the loop. A game that is
            // no longer shown makes selectGame() return false, so the search goes on.
            for (int step = 1; !moved && (at + step < count || at - step >= 0); ++step) {
                moved = (at + step < count && filGames_->selectGame(before[static_cast<std::size_t>(at + step)]))
                    || (at - step >= 0 && filGames_->selectGame(before[static_cast<std::size_t>(at - step)]));
            }
            // None of the games shown before is left. Clearing also drops the current index, so
            // the scroll below is skipped.
            if (!moved) {
                filGames_->selectionModel()->clear();
                controller_->selectionLost();
            }
        }
        // The selected game stays in view wherever it went.
        if (filGames_->currentIndex().isValid())
            filGames_->scrollTo(filGames_->currentIndex());
    };
    if (ordered.ordering()) {
        viewSettled_ = connect(&ordered, &GameOrderModel::orderArrived, this, [this, settle = std::move(settle)] {
            // One arrival settles one choice. Left connected, a later reordering would be settled
            // with the rows and the selection of this one.
            disconnect(viewSettled_);
            settle(true);
        });
    } else {
        settle(false);
    }
}

// Besides ticking the favourite, this enables or disables the actions that need a selected game.
// It runs when the selection changes and when records do, so the menu follows both.
void frmMain::showFavourite()
{
    const std::string game = filGames_->selectedName();
    mnuFavourite_->setEnabled(!game.empty());
    // With no game selected the name is empty; the tick is cleared without asking the controller.
    mnuFavourite_->setChecked(!game.empty() && controller_->isFavourite(game));
    mnuForget_->setEnabled(!game.empty());
    mnuGameInfo_->setEnabled(!game.empty());
    mnuGameOptions_->setEnabled(!game.empty());
    mnuPlayHistory_->setEnabled(!game.empty());
}

void frmMain::Favourite()
{
    // A checkable action has already flipped its own tick when it gets here, while a request from
    // Big Screen has not touched it. In both cases showFavourite() sets the tick by the record
    // once the controller reports a change.
    controller_->Favourite();
}

void frmMain::StopGame()
{
    controller_->StopGame();
}

void frmMain::PlayHistory()
{
    // Held in a local string because exec() runs an event loop: the dialog keeps to the game it
    // was opened for even if the selection changes meanwhile.
    const std::string game = filGames_->selectedName();
    if (game.empty())
        return;
    frmPlayHistory dialog(*controller_, services_.messages, game, this);
    dialog.exec();
}

void frmMain::ForgetHistory()
{
    // Taken before the question is asked, so a yes applies to the game the question named.
    const std::string game = filGames_->selectedName();
    if (game.empty())
        return;
    const MessageBox::Answer answer = services_.messages.ask(
        this,
        tr("Forget when and how long %1 was played? It stays a favourite if it is one.").arg(DisplayText::of(game)));
    if (answer.yes)
        controller_->forget(game);
}

void frmMain::ForgetAllHistory()
{
    const MessageBox::Answer answer = services_.messages.ask(
        this, tr("Forget when and how long every game was played?"), tr("Clear the favourites too"));
    // The tick for the favourites counts only together with a yes; ticking it and then declining
    // changes nothing.
    if (answer.yes)
        controller_->forgetAll(answer.checked);
}

// Only watches: what it sees goes on to the base class in every case. It is installed on the list,
// the list's viewport and Big Screen.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Started in Big Screen, this window may show only later: what waits
    // for the first paint waits for Big Screen's.
    if (watched == bigScreen_) {
        if (type == QEvent::Show)
            controller_->windowShowing();
        else if (type == QEvent::Paint)
            controller_->windowPainted();
        return QMainWindow::eventFilter(watched, event);
    }
    // Qt sends ShortcutOverride before it tries shortcuts, and a key that a shortcut takes does
    // not arrive as a KeyPress. Without it, Ctrl+F pressed in the list would not count as the user
    // acting.
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::ShortcutOverride)
        controller_->userActed();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::buildKeys()
{
    // A main window has no default or cancel button of its own. Enter presses
    // the focused button, else Play; Escape presses Exit. As window shortcuts
    // they come before the list, which would otherwise also act on Enter.
    auto* enter = new QAction(this);
    enter->setObjectName(QStringLiteral("defaultButtonKey"));
    // The main key is Key_Return and the keypad's is Key_Enter, which can come with the keypad
    // modifier, so each form is listed.
    enter->setShortcuts(
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    connect(enter, &QAction::triggered, this, [this] {
        // The cast gives null when the focus is on something other than a button, such as the list
        // or the find field, so Enter there plays the selected game. With the focus on Exit it
        // presses Exit.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && focused->isEnabled() ? focused : cmdPlay_)->click();
    });
    addAction(enter);

    // With the find field open, the first Escape closes it and the next one presses Exit.
    auto* escape = new QAction(this);
    escape->setObjectName(QStringLiteral("cancelButtonKey"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    // An open find field takes Escape first.
    connect(escape, &QAction::triggered, this,
            [this] { txtFind_->isOpen() ? txtFind_->dismiss() : cmdExit_->click(); });
    addAction(escape);
}

void frmMain::Load()
{
    controller_->load();
    // Completed before the wait, so that the first frame already has its final size, logo and
    // label widths; showEvent() then finds this work done.
    completeWindow();
    controller_->waitForFirstFrame();
}

void frmMain::GetPath()
{
    controller_->GetPath();
}

void frmMain::GetOptions()
{
    controller_->GetOptions();
}

void frmMain::Preview()
{
    controller_->Preview();
}

void frmMain::Play()
{
    controller_->Play();
}

bool frmMain::awaitingAnswers() const
{
    // An order still being made counts too, since the rows, and with them the selection, can
    // change when it arrives.
    return controller_->awaitingAnswers() || filGames_->ordered().ordering();
}

std::string frmMain::selectedGame() const
{
    return filGames_->selectedName();
}

// Gives the space inside the sunken frame in device pixels, the size at which a picture needs no
// further scaling. At a ratio of 1.25, 239 by 175 becomes 298.75 by 218.75 and is rounded to 299
// by 219.
QSize frmMain::previewFrame() const
{
    const QSize frame = imgPreview_->contentsRect().size();
    const double ratio = imgPreview_->devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(frame.width() * ratio)),
                 static_cast<int>(std::lround(frame.height() * ratio)));
}

bool frmMain::selectGame(int row)
{
    // The text being searched for may hide the wanted row, and then it could not be selected. The
    // field is therefore closed first, and stays closed even if the selection fails.
    if (txtFind_->isOpen())
        txtFind_->dismiss();
    if (!filGames_->selectGame(row))
        return false;
    filGames_->setFocus();
    return true;
}

void frmMain::listReset()
{
    // clear() emits selectionChanged if a game was selected, so the preview and the menu follow;
    // the selection model's reset() would drop the selection without a signal.
    filGames_->selectionModel()->clear();
}

void frmMain::showHint(const QString& text)
{
    filGames_->setPlaceholderText(text);
}

void frmMain::showPicture(const QImage& picture)
{
    // The label lies over the preview frame and would cover the new picture.
    lblNotAvailable_->hide();
    // Read at the frame's device size already: no second scaling here.
    imgPreview_->setPixmap(
        DevicePicture::scaled(picture, imgPreview_->contentsRect().size(), imgPreview_->devicePixelRatioF()));
}

// Leaves the label for a missing preview as it is, whereas showNoPreview() hides it as well.
void frmMain::clearPicture()
{
    imgPreview_->clear();
}

void frmMain::showNotAvailable()
{
    imgPreview_->clear();
    lblNotAvailable_->show();
}

void frmMain::showNoPreview()
{
    imgPreview_->clear();
    lblNotAvailable_->hide();
}

void frmMain::tell(const QString& text)
{
    completeWindow();  // messages are placed over the window's own size
    services_.messages.show(this, text);
}

namespace {

// The one local *.gcs file a drag carries, if that is what it carries.
std::optional<std::filesystem::path> droppedGame(const QMimeData* data)
{
    // A drag of two files is refused as a whole; the first is not picked out of it.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return std::nullopt;
    std::filesystem::path file(QFile::encodeName(url.toLocalFile()).toStdString());
    if (!CatalogController::isGameFile(file))
        return std::nullopt;
    return file;
}

}  // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here brings no move events and no drop to the window, so the
    // pointer shows at once that the file will not do.
    if (droppedGame(event->mimeData()))
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    // The path is copied into the timer's lambda below, because the event and its data are gone by
    // the time that runs.
    const std::optional<std::filesystem::path> game = droppedGame(event->mimeData());
    if (!game)
        return;
    event->acceptProposedAction();
    // Told after the drop has ended, so a message does not hold the source.
    QTimer::singleShot(0, this, [this, file = *game] { openGame(file, false); });
}

void frmMain::openGame(const std::filesystem::path& file, bool play)
{
    controller_->openGame(file, play);
}

QPoint frmMain::centredOver(const QSize& outerSize) const
{
    // Halves are kept until the end, then rounded to whole pixels.
    const QRect frame = frameGeometry();
    // Dividing by 2.0 keeps the half: a frame at 100 and 451 wide with a dialog 300 wide gives 100
    // + 75.5 = 175.5, rounded to 176. A dialog larger than the window gets a negative offset and
    // overlaps it equally on both sides.
    const double left = frame.left() + (frame.width() - outerSize.width()) / 2.0;
    const double top = frame.top() + (frame.height() - outerSize.height()) / 2.0;
    return QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

namespace {

// A dialog not shown yet has no frame: assume one like this window's.
QSize outerSize(const QWidget& window, QWidget& dialog)
{
    if (dialog.isVisible())
        return dialog.frameGeometry().size();
    // The size showing would give it.
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    // Adds this window's frame to the dialog's inner size. If the window is 447 by 376 inside and
    // 453 by 405 outside, a dialog of 300 by 200 counts as 306 by 229.
    return dialog.size() + (window.frameGeometry().size() - window.size());
}

}  // namespace

void frmMain::Options()
{
    // The dialog opens once the options file is read.
    controller_->Options();
}

// The second half of Options(), taking over what was read from the options file. The inner block
// ends the dialog's life before optionsClosed(), so the controller is told when the dialog no
// longer exists.
void frmMain::editOptions(OptionsLoad load)
{
    // The dialog is centred over this window's frame, so the window needs its final size first.
    // The other dialogs that are placed this way do the same.
    completeWindow();
    {
        frmOptions dialog(services_, std::move(load), this);
        // Whichever way it closed, the two values are read again.
        connect(&dialog, &frmOptions::closed, this, [this] {
            GetPath();
            GetOptions();
        });
        const QSize size = outerSize(*this, dialog);
        WindowPlacement::place(dialog, centredOver(size), size);
        dialog.exec();
    }
    controller_->optionsClosed();
}

void frmMain::GameOptions()
{
    const std::string game = filGames_->selectedName();
    if (game.empty())
        return;
    completeWindow();
    // The dialog is given the current values and a function that returns the command line for any
    // switches it passes in. The function holds its own copy of the game's name, so it stays with
    // this game whatever is selected.
    frmGameOptions dialog(
        services_, DisplayText::of(game), controller_->globalOptions(), controller_->switchString(),
        controller_->ownSwitches(game),
        [this, game](const std::string& switches) { return controller_->commandLine(game, switches); }, this);
    const QSize size = outerSize(*this, dialog);
    WindowPlacement::place(dialog, centredOver(size), size);
    // Only the game's own values are kept, in the library; the options file is not touched.
    if (dialog.exec() == QDialog::Accepted)
        controller_->setOwnSwitches(game, dialog.own());
}

void frmMain::About()
{
    completeWindow();
    frmAbout box(this);
    const QSize size = outerSize(*this, box);
    WindowPlacement::place(box, centredOver(size), size);
    box.exec();
}

// exiting_ tells the two ways out apart. Exit() sets it before close(), so closeEvent() finds it
// set and merely accepts. The title bar's close button gets to closeEvent() with it unset, and the
// controller is told and the exit requested there.
void frmMain::Exit()
{
    // A second Exit does not keep the last game again, though exitRequested is sent each time.
    if (!exiting_)
        controller_->keepLastGame();
    exiting_ = true;
    emit exitRequested();
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Setting exiting_ here makes sure that a second close event, or a later Exit(), does not
    // repeat the controller's closing work.
    if (!exiting_) {
        // A game still running runs on; its run so far is recorded.
        controller_->windowClosed();
        exiting_ = true;
        emit exitRequested();
    }
    event->accept();
}

void frmMain::EditGameInformation()
{
    const std::string game = filGames_->selectedName();
    // Without an information folder there is nowhere to keep what would be entered, so the dialog
    // is not opened.
    if (game.empty() || controller_->informationFolder().empty())
        return;
    completeWindow();
    // A game with no information yet starts from an empty GameInfo, so the same dialog serves for
    // adding and for changing.
    GameInfoDialog dialog(services_, controller_->informationFolder(), game,
                          controller_->gameInfo(game).value_or(GameInfo()), this);
    const QSize size = outerSize(*this, dialog);
    WindowPlacement::place(dialog, centredOver(size), size);
    // Saved: shown at once, not at the file's next look.
    if (dialog.exec() == QDialog::Accepted)
        controller_->informationSaved();
}

// Needs no selected game, unlike the dialog for one game's information: it is given the whole
// information file, its folder and the error from reading it.
void frmMain::ShowGameInformationProblems()
{
    completeWindow();
    GameInfoProblemsDialog dialog(*controller_->informationFile(), controller_->informationFolder(),
                                  controller_->informationReadError(), this);
    const QSize size = outerSize(*this, dialog);
    WindowPlacement::place(dialog, centredOver(size), size);
    dialog.exec();
}

}  // namespace vdz
