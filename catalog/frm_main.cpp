#include "catalog/frm_main.h"

#include <utility>

#include "about/frm_about.h"
#include "catalog/collection/catalog_session.h"
#include "catalog/collection/game_names.h"
#include "catalog/find_field.h"
#include "catalog/game_folder.h"
#include "catalog/game_launch.h"
#include "catalog/game_list_model.h"
#include "catalog/game_list_view.h"
#include "catalog/game_order_model.h"
#include "catalog/hint_text.h"
#include "catalog/launch_banner.h"
#include "catalog/library.h"
#include "catalog/preview_loader.h"
#include "catalog/preview_picture.h"
#include "options/emulator.h"
#include "options/program_starter.h"
#include "options_dialog/frm_options.h"
#include "platform/os/ascii.h"
#include "platform/qt/bounded_call.h"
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
#include <QFontDatabase>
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
#include <chrono>
#include <cmath>
#include <utility>

namespace vdz {

namespace {

// A label never cuts its text: where the toolkit's font is wider than the
// design's, it grows to the right.
void fitWidthToText(QLabel& label)
{
    const QSize hint = label.sizeHint();
    // Width decides alone: a 97-pixel label whose text needs 110 becomes 110 wide, one that needs
    // 90 keeps its size. The height is looked at just in the growing case and never shrinks.
    if (hint.width() > label.width())
        label.resize(hint.width(), std::max(label.height(), hint.height()));
}

// lblNotAvailable's place as designed; it fits its text about the same centre.
constexpr int kNotAvailable[] = {3840, 3240, 2040, 195};

// The View menu's orders, as the library keeps them.
struct SortChoice {
    GameOrderModel::Order order;
    // The word stored in the library's settings. applyView compares it with what was stored, so
    // changing a word here makes an earlier choice match no row.
    const char* setting;
    const char* objectName;
    const char* text;
};
constexpr SortChoice kSortChoices[] = {
    {GameOrderModel::Order::Name, "name", "mnuSortName", QT_TRANSLATE_NOOP("frmMain", "Sort by &Name")},
    {GameOrderModel::Order::LastPlayed, "last-played", "mnuSortLastPlayed",
     QT_TRANSLATE_NOOP("frmMain", "Sort by &Last Played")},
    {GameOrderModel::Order::MostPlayed, "most-played", "mnuSortMostPlayed",
     QT_TRANSLATE_NOOP("frmMain", "Sort by &Most Played")},
    {GameOrderModel::Order::FavouritesFirst, "favourites-first", "mnuSortFavourites",
     QT_TRANSLATE_NOOP("frmMain", "&Favourites First")},
};
constexpr const char* kSortSetting = "sort";
constexpr const char* kFavouritesOnlySetting = "favourites-only";
constexpr const char* kLastGameSetting = "last-game";

// How long the window waits before its first paint for a listing being read:
// about a frame, so a folder that answers at once shows its rows in it.
constexpr std::chrono::milliseconds kFirstFrameWait{8};

}  // namespace

frmMain::frmMain(const Services& services, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services)
{
    // The font database and the pictures take milliseconds to load; they load
    // beside the building of the window, which needs them only at its end.
    fontLoader_ = std::thread([this] {
        fontsStarted_ = true;
        QFontDatabase::families();
    });
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    pictureLoader_ = std::thread([this, ratio] {
        logo_ = DevicePicture::load(QStringLiteral(":/logo.png"), ratio);
        icons_ = ProgramIcon::images();
    });
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Arvoline. The ultimate game collection"));

    buildControls();
    buildMenu();
    buildKeys();
    setAcceptDrops(true);

    QPoint origin;
    if (screen)
        origin = screen->geometry().topLeft();
    move(origin + Twips::point(1650, 2520));
    WindowPlacement::keepOnScreen(*this);
}

frmMain::~frmMain()
{
    if (fontLoader_.joinable())
        fontLoader_.join();
    if (pictureLoader_.joinable())
        pictureLoader_.join();
}

void frmMain::completeWindow()
{
    if (completed_)
        return;
    completed_ = true;
    pictureLoader_.join();
    imgArvoline_->setPixmap(QPixmap::fromImage(std::move(logo_)));
    setWindowIcon(ProgramIcon::icon(std::move(icons_)));

    // A helper the system has not got round to yet would only hold us up.
    if (!fontsStarted_)
        QFontDatabase::families();
    fontLoader_.join();
    fitWidthToText(*lblListGames_);
    fitWidthToText(*lblPreview_);
    const QRect design = Twips::rect(kNotAvailable[0], kNotAvailable[1], kNotAvailable[2], kNotAvailable[3]);
    QRect fitted(QPoint(), lblNotAvailable_->sizeHint());
    fitted.moveCenter(design.center());
    lblNotAvailable_->setGeometry(fitted);
    // The client area is fixed; the frame follows it and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void frmMain::showEvent(QShowEvent* event)
{
    completeWindow();
    // The window's first paint comes first; a listing that is read by then
    // fills the list right after it.
    if (!painted_)
        folder_->holdListings(true);
    QMainWindow::showEvent(event);
}

void frmMain::paintEvent(QPaintEvent* event)
{
    if (!painted_) {
        painted_ = true;
        QTimer::singleShot(0, folder_, [folder = folder_] { folder->holdListings(false); });
        if (!toldLater_.isEmpty())
            QTimer::singleShot(0, this, [this] { tell(std::exchange(toldLater_, QString())); });
        QTimer::singleShot(0, this, &frmMain::prepareWine);
    }
    QMainWindow::paintEvent(event);
}

void frmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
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
    lblNotAvailable_->raise();
    lblNotAvailable_->hide();

    banner_ = new LaunchBanner(*imgPreview_);

    cmdPlay_ = new QPushButton(tr("Play"), client);
    cmdPlay_->setObjectName(QStringLiteral("cmdPlay"));
    cmdPlay_->setGeometry(Twips::rect(360, 4800, 1695, 375));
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

    connect(filGames_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmMain::Preview);
    previews_ = new PreviewLoader(this);
    previews_->setObjectName(QStringLiteral("previewLoader"));
    connect(previews_, &PreviewLoader::answered, this, &frmMain::previewAnswered);
    previewClear_ = new QTimer(this);
    previewClear_->setObjectName(QStringLiteral("previewClear"));
    previewClear_->setSingleShot(true);
    previewClear_->setInterval(100);
    connect(previewClear_, &QTimer::timeout, imgPreview_, &QLabel::clear);
    previewBound_ = new QTimer(this);
    previewBound_->setObjectName(QStringLiteral("previewBound"));
    previewBound_->setSingleShot(true);
    previewBound_->setInterval(BoundedCall::kBound);
    connect(previewBound_, &QTimer::timeout, this, [this] {
        imgPreview_->clear();
        lblNotAvailable_->show();
    });
    // Nothing found: no game selected, so none previewed.
    connect(txtFind_, &FindField::selectionLost, this, [this] {
        stopPreview();
        imgPreview_->clear();
        lblNotAvailable_->hide();
    });

    // The list follows its folder; the selected game stays selected, and its
    // preview follows its picture.
    GameListModel& games = filGames_->games();
    folder_ = new GameFolder(games, this);
    session_ = std::make_unique<CatalogSession>(*folder_, services_.programDir);
    // The emulator test may wait on the game folder's file system: off this
    // thread, within the bound, and told when it does not answer.
    session_->setEmulatorTest([this](const std::string& file) {
        const std::optional<bool> passed = BoundedCall::wait<bool>([file] { return Emulator::isEmulatorFile(file); });
        if (!passed)
            tellNoAnswer(
                tr("The game folder %1 does not answer.").arg(DisplayText::of(file.substr(0, file.rfind('/') + 1))));
        return passed;
    });
    connect(folder_, &GameFolder::listed, this, &frmMain::listed);

    // The records are read on the library's thread; the list shows them
    // when they come, and the last game is selected once both are in.
    library_ = new Library(services_.programDir, this);
    library_->setObjectName(QStringLiteral("library"));
    filGames_->setHistory(&library_->history());
    connect(library_, &Library::changed, this, [this] {
        filGames_->ordered().historyChanged();
        showFavourite();
    });
    connect(library_, &Library::recordChanged, this, [this](const std::string& key) {
        filGames_->ordered().recordChanged(key);
        showFavourite();
    });
    connect(library_, &Library::loaded, this, [this] {
        applyView();
        selectLastGame();
    });
    connect(library_, &Library::problemFound, this, [this](const QString& text) {
        if (painted_)
            tell(text);
        else
            toldLater_ = text;
    });
    connect(filGames_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmMain::showFavourite);
    launch_ = new GameLaunch(
        services_.starter, [this](const QString& text) { services_.messages.show(this, text); },
        [this](const QString& text) { tellNoAnswer(text); }, this);
    connect(launch_, &GameLaunch::stageChanged, this, [this](const QString& text, bool cancellable) {
        banner_->showStage(text, cancellable);
        // The window answers throughout; the pointer says a start is on its way.
        if (text.isEmpty())
            unsetCursor();
        else
            setCursor(Qt::BusyCursor);
    });
    connect(banner_, &LaunchBanner::cancelRequested, launch_, &GameLaunch::cancelPreparing);
    // A run that lasted counts as a play; the name comes as it was listed.
    connect(launch_, &GameLaunch::gameEnded, this,
            [this](const QString& game, const QDateTime& startedAt, qint64 runMilliseconds, bool, int) {
                recordPlay(
                    DisplayText::bytesOf(game),
                    std::chrono::system_clock::time_point(std::chrono::milliseconds(startedAt.toMSecsSinceEpoch())),
                    std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds(runMilliseconds)));
            });
    connect(launch_, &GameLaunch::runningChanged, this, [this](bool running) {
        // Back from the game: the same game stays selected.
        if (!running && isVisible()) {
            raise();
            activateWindow();
        }
    });
    // Plays waiting for a listing that does not come are dropped, and told so.
    playWait_ = new QTimer(this);
    playWait_->setObjectName(QStringLiteral("playWait"));
    playWait_->setSingleShot(true);
    playWait_->setInterval(BoundedCall::kBound);
    connect(playWait_, &QTimer::timeout, this, [this] {
        if (playsAwaitingListing_ == 0)
            return;
        playsAwaitingListing_ = 0;
        tellNoAnswer(tr("The game folder %1 does not answer.")
                         .arg(DisplayText::of(folder_->directory().value_or(std::string()))));
    });
    connect(filGames_, &GameListView::selectedGameLeft, this, &frmMain::showNotAvailable);
    connect(&games, &QAbstractItemModel::modelReset, this, &frmMain::showHint);
    connect(&games, &QAbstractItemModel::modelReset, this, [this] {
        listingSeen_ = true;
        selectLastGame();
    });
    connect(&games, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        // A renamed selected game: its picture's name may have changed with it.
        const std::optional<int> row = filGames_->selectedGame();
        if (row && *row >= first.row() && *row <= last.row())
            Preview();
    });
    connect(&games, &GameListModel::pictureChanged, this, &frmMain::refreshPreview);
    // A double-click first selects (and so previews) the game, then plays it.
    connect(filGames_, &QAbstractItemView::doubleClicked, this, &frmMain::Play);
    connect(cmdPlay_, &QPushButton::clicked, this, &frmMain::Play);
    connect(cmdOptions_, &QPushButton::clicked, this, &frmMain::Options);
    connect(cmdExit_, &QPushButton::clicked, this, &frmMain::Exit);
}

void frmMain::buildMenu()
{
    // The menu bar stays in the window, whose layout is measured below it,
    // rather than going to a desktop-wide menu (asking the desktop for one
    // also costs a round trip at every start).
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // menuBar() creates the bar on its first call, so the attribute above has to be set before
    // this line.
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));

    QAction* play = file->addAction(tr("&Play Game"));
    play->setObjectName(QStringLiteral("mnuPlay"));
    play->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(play, &QAction::triggered, this, &frmMain::Play);

    QAction* find = file->addAction(tr("&Find Game..."));
    find->setObjectName(QStringLiteral("mnuFind"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, txtFind_, &FindField::open);

    mnuFavourite_ = file->addAction(tr("F&avourite"));
    mnuFavourite_->setObjectName(QStringLiteral("mnuFavourite"));
    mnuFavourite_->setCheckable(true);
    mnuFavourite_->setEnabled(false);
    mnuFavourite_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Connected to triggered and not toggled: showFavourite sets the tick with setChecked, which
    // does not emit triggered. With toggled, merely selecting another game could change its
    // favourite mark.
    connect(mnuFavourite_, &QAction::triggered, this, &frmMain::Favourite);

    file->addSeparator()->setObjectName(QStringLiteral("mnuSep3"));
    mnuForget_ = file->addAction(tr("Forget Play &History..."));
    mnuForget_->setObjectName(QStringLiteral("mnuForget"));
    mnuForget_->setEnabled(false);
    connect(mnuForget_, &QAction::triggered, this, &frmMain::ForgetHistory);
    // Needs no selected game, so unlike the command above it starts enabled and showFavourite
    // leaves it alone.
    QAction* forgetAll = file->addAction(tr("Forget All Play Histor&y..."));
    forgetAll->setObjectName(QStringLiteral("mnuForgetAll"));
    connect(forgetAll, &QAction::triggered, this, &frmMain::ForgetAllHistory);

    file->addSeparator()->setObjectName(QStringLiteral("mnuSep2"));

    QAction* options = file->addAction(tr("&Options..."));
    options->setObjectName(QStringLiteral("mnuOptions"));
    options->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(options, &QAction::triggered, this, &frmMain::Options);

    file->addSeparator()->setObjectName(QStringLiteral("mnusep1"));

    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuExit"));
    // The desktop's quit key.
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &frmMain::Exit);

    // Called at this point because menus appear in the order they are added: File, View, Help.
    buildViewMenu();

    QMenu* help = menuBar()->addMenu(tr("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));

    QAction* about = help->addAction(tr("About..."));
    about->setObjectName(QStringLiteral("mnuAbout"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    connect(about, &QAction::triggered, this, &frmMain::About);
}

void frmMain::buildViewMenu()
{
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // An action group is exclusive by default, so choosing one order unticks the previous one.
    sortOrders_ = new QActionGroup(this);
    sortOrders_->setObjectName(QStringLiteral("sortOrders"));
    for (const SortChoice& choice : kSortChoices) {
        QAction* sort = view->addAction(tr(choice.text));
        sort->setObjectName(QLatin1String(choice.objectName));
        sort->setCheckable(true);
        // One order must be ticked from the start, because viewChosen uses checkedAction() without
        // a null test. It also stands as the order when the library has no stored choice.
        sort->setChecked(choice.order == GameOrderModel::Order::Name);
        sort->setData(static_cast<int>(choice.order));
        sortOrders_->addAction(sort);
        connect(sort, &QAction::triggered, this, &frmMain::viewChosen);
    }
    view->addSeparator()->setObjectName(QStringLiteral("mnuSep4"));
    mnuFavouritesOnly_ = view->addAction(tr("Favourites &Only"));
    mnuFavouritesOnly_->setObjectName(QStringLiteral("mnuFavouritesOnly"));
    mnuFavouritesOnly_->setCheckable(true);
    connect(mnuFavouritesOnly_, &QAction::triggered, this, &frmMain::viewChosen);
}

void frmMain::applyView()
{
    const std::string sort = library_->setting(kSortSetting);
    for (const SortChoice& choice : kSortChoices) {
        if (sort == choice.setting) {
            for (QAction* action : sortOrders_->actions())
                action->setChecked(action->data().toInt() == static_cast<int>(choice.order));
            filGames_->ordered().setOrder(choice.order);
        }
    }
    const bool only = library_->setting(kFavouritesOnlySetting) == "1";
    mnuFavouritesOnly_->setChecked(only);
    filGames_->ordered().setFavouritesOnly(only);
}

void frmMain::viewChosen()
{
    GameOrderModel& ordered = filGames_->ordered();
    const auto order = static_cast<GameOrderModel::Order>(sortOrders_->checkedAction()->data().toInt());
    ordered.setOrder(order);
    ordered.setFavouritesOnly(mnuFavouritesOnly_->isChecked());
    for (const SortChoice& choice : kSortChoices) {
        if (choice.order == order)
            library_->setSetting(kSortSetting, choice.setting);
    }
    library_->setSetting(kFavouritesOnlySetting, mnuFavouritesOnly_->isChecked() ? "1" : "0");
    // The selected game stays in view wherever it went.
    if (filGames_->currentIndex().isValid())
        filGames_->scrollTo(filGames_->currentIndex());
}

void frmMain::showFavourite()
{
    const std::string game = filGames_->selectedName();
    const PlayRecord* record = game.empty() ? nullptr : library_->history().find(game);
    mnuFavourite_->setEnabled(!game.empty());
    mnuFavourite_->setChecked(record && record->favourite);
    mnuForget_->setEnabled(!game.empty());
}

void frmMain::Favourite()
{
    const std::string game = filGames_->selectedName();
    if (game.empty())
        return;
    const PlayRecord* record = library_->history().find(game);
    library_->setFavourite(game, !(record && record->favourite));
}

void frmMain::ForgetHistory()
{
    const std::string game = filGames_->selectedName();
    if (game.empty())
        return;
    const MessageBox::Answer answer = services_.messages.ask(
        this,
        tr("Forget when and how long %1 was played? It stays a favourite if it is one.").arg(DisplayText::of(game)));
    if (answer.yes)
        library_->forget(game);
}

void frmMain::ForgetAllHistory()
{
    const MessageBox::Answer answer = services_.messages.ask(
        this, tr("Forget when and how long every game was played?"), tr("Clear the favourites too"));
    if (answer.yes)
        library_->forgetAll(answer.checked);
}

bool frmMain::recordPlay(const std::string& game, std::chrono::system_clock::time_point startedAt,
                         std::chrono::seconds runTime)
{
    return library_->recordPlay(game, startedAt, runTime);
}

void frmMain::selectLastGame()
{
    if (!lastGamePending_ || !listingSeen_ || !library_->isLoaded())
        return;
    lastGamePending_ = false;
    // The user's own choice made meanwhile stands.
    if (filGames_->selectionModel()->hasSelection())
        return;
    const std::string last = library_->setting(kLastGameSetting);
    if (last.empty())
        return;
    const GameListing& listing = filGames_->games().listing();
    std::optional<std::size_t> row = listing.row(last);
    if (!row) {
        // The same game spelt otherwise since.
        const std::vector<std::size_t> rows = listing.rowsIgnoringCase(last);
        if (!rows.empty())
            row = rows.front();
    }
    if (row)
        filGames_->selectGame(static_cast<int>(*row));
}

void frmMain::keepLastGame()
{
    const std::string game = filGames_->selectedName();
    if (!game.empty())
        library_->setSetting(kLastGameSetting, game);
}

void frmMain::tell(const QString& text)
{
    services_.messages.show(this, text);
}

void frmMain::buildKeys()
{
    // A main window has no default or cancel button of its own. Enter presses
    // the focused button, else Play; Escape presses Exit. As window shortcuts
    // they come before the list, which would otherwise also act on Enter.
    auto* enter = new QAction(this);
    enter->setObjectName(QStringLiteral("defaultButtonKey"));
    // Qt reports the keypad's Enter with a modifier, which makes it a different key sequence, so
    // it is listed with and without.
    enter->setShortcuts(
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter)});
    connect(enter, &QAction::triggered, this, [this] {
        // The cast gives null when the list or the find field has the focus, so Enter there plays
        // the selected game. click() does nothing on a disabled button, hence the fall back to
        // Play.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && focused->isEnabled() ? focused : cmdPlay_)->click();
    });
    // The action is in no menu; its shortcut works because the window itself holds it.
    addAction(enter);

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
    // The options-file test comes from the same read as the stored path.
    GetPath();
    const CatalogSession::OptionsFound& options = session_->optionsFound();
    if (!options.opened) {
        // Nothing can be stored; the run goes on with an empty game directory.
        completeWindow();  // messages are placed over the window's own size
        services_.messages.show(this,
                                tr("The options file %1 cannot be opened: %2")
                                    .arg(DisplayText::ofPath(options.location), DisplayText::of(options.error)));
    } else if (options.empty) {
        completeWindow();
        services_.messages.show(this, tr("Adjust Arvoline emulator options!"));
        // Closing it reads the path again.
        Options();
    }
    GetOptions();
    lblNotAvailable_->hide();
    fillList();
    completeWindow();
    // The first frame shows the rows of a folder that answers at once; one
    // that does not fills the list whenever its listing comes.
    folder_->waitIfSmall(kFirstFrameWait);
}

void frmMain::GetPath()
{
    session_->readPath();
}

const std::string& frmMain::gameDirectory() const
{
    return session_->gameDirectory();
}

const std::string& frmMain::switchString() const
{
    return session_->switchString();
}

void frmMain::listed()
{
    if (session_->listed())
        fillList();
    showHint();
    if (!session_->awaitingListing()) {
        playWait_->stop();
        if (std::exchange(playsAwaitingListing_, 0) > 0)
            startGame();
        prepareWine();
    }
    openPendingGame();
}

void frmMain::refreshPreview(const std::string& upperPictureName)
{
    const std::string game = filGames_->selectedName();
    if (!game.empty() && GameNames::pictureName(game) == upperPictureName)
        Preview();
}

void frmMain::GetOptions()
{
    session_->readSwitches();
}

void frmMain::fillList()
{
    // A fresh list has no selection, so nothing is previewed.
    filGames_->selectionModel()->clear();
    session_->fillList();
    stopPreview();
    imgPreview_->clear();
    lblNotAvailable_->hide();
    showHint();
}

void frmMain::showHint()
{
    filGames_->setPlaceholderText(HintText::of(session_->emptyListHint()));
}

void frmMain::stopPreview()
{
    previews_->cancel();
    previewClear_->stop();
    previewBound_->stop();
}

void frmMain::showNotAvailable()
{
    stopPreview();
    imgPreview_->clear();
    lblNotAvailable_->show();
}

void frmMain::Preview()
{
    const std::string game = filGames_->selectedName();
    if (game.empty()) {
        stopPreview();
        return;
    }
    // The picture is looked up in the list's index where it covers the game
    // directory; opening and decoding it happen off this thread.
    const CatalogSession::PictureSource source = session_->pictureSource(game);
    if (source.known && !source.entry) {
        showNotAvailable();
        return;
    }
    PreviewLoader::Request request;
    request.directory = source.directory;
    request.entry = source.entry;
    request.upperName = GameNames::pictureName(game);
    // Scaled on the reading thread to the device pixels the frame covers.
    const QSize frame = imgPreview_->contentsRect().size();
    const double ratio = imgPreview_->devicePixelRatioF();
    request.frame = QSize(static_cast<int>(std::lround(frame.width() * ratio)),
                          static_cast<int>(std::lround(frame.height() * ratio)));
    previews_->load(std::move(request));
    previewClear_->start();
    previewBound_->start();
}

void frmMain::previewAnswered(std::uint64_t, const QImage& picture)
{
    previewClear_->stop();
    previewBound_->stop();
    if (picture.isNull()) {
        imgPreview_->clear();
        lblNotAvailable_->show();
        return;
    }
    lblNotAvailable_->hide();
    // Read at the frame's device size already: no second scaling here.
    imgPreview_->setPixmap(
        DevicePicture::scaled(picture, imgPreview_->contentsRect().size(), imgPreview_->devicePixelRatioF()));
}

bool frmMain::awaitingAnswers() const
{
    return folder_->busy() || previews_->pending() || playsAwaitingListing_ > 0 || BoundedCall::inFlight() > 0
        || launch_->underWay();
}

void frmMain::tellNoAnswer(const QString& text)
{
    if (noAnswerShown_)
        return;
    noAnswerShown_ = true;
    services_.messages.show(this, text);
    noAnswerShown_ = false;
}

void frmMain::prepareWine()
{
    if (!painted_ || session_->awaitingListing())
        return;
    const std::string& directory = session_->gameDirectory();
    if (directory.empty() || directory == wineLookedAt_)
        return;
    wineLookedAt_ = directory;
    launch_->prepareWine(directory);
}

void frmMain::Play()
{
    // One start at a time: a Play while one is under way, or waits for the
    // listing, starts nothing.
    if (launch_->underWay() || playsAwaitingListing_ > 0)
        return;
    if (session_->awaitingListing()) {
        // The game directory comes with the listing being read; the game is
        // started then, never by blocking here.
        playsAwaitingListing_ = 1;
        if (!playWait_->isActive())
            playWait_->start();
        return;
    }
    startGame();
}

void frmMain::startGame()
{
    const ListHint::Parts refusal = session_->playRefusal();
    if (refusal.kind != ListHint::Kind::None) {
        services_.messages.show(this, HintText::of(refusal));
        return;
    }
    const std::string game = filGames_->selectedName();
    // The game played last is the one selected at the next start; its play
    // is counted when its end is seen (recordPlay()).
    if (!game.empty() && !launch_->underWay())
        library_->setSetting(kLastGameSetting, game);
    launch_->play(session_->place(), game, session_->switchString());
}

namespace {

// The one local *.gcs file a drag carries, if that is what it carries.
std::optional<std::filesystem::path> droppedGame(const QMimeData* data)
{
    // A drag with several files is refused as a whole, not reduced to its first game.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return std::nullopt;
    // encodeName gives the bytes the file system uses for the name, the same form in which game
    // names are handled elsewhere. Just the name is tested; the file is not opened.
    std::filesystem::path file(QFile::encodeName(url.toLocalFile()).toStdString());
    if (GameNames::kindOf(file.filename().string()) != GameNames::Kind::Game)
        return std::nullopt;
    return file;
}

}  // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Left unaccepted, the drag is refused by Qt and no drop event follows.
    if (droppedGame(event->mimeData()))
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    const std::optional<std::filesystem::path> game = droppedGame(event->mimeData());
    if (!game)
        return;
    // The path is copied into the delayed call, since both the event and the local value are gone
    // when it runs. With `this` as its context the call is dropped if the window is destroyed
    // first. A drop selects the game but does not play it.
    event->acceptProposedAction();
    // Told after the drop has ended, so a message does not hold the source.
    QTimer::singleShot(0, this, [this, file = *game] { openGame(file, false); });
}

void frmMain::openGame(const std::filesystem::path& file, bool play)
{
    pendingGame_ = file;
    pendingPlay_ = play;
    if (!folder_->busy() && !session_->awaitingListing())
        openPendingGame();
}

void frmMain::openPendingGame()
{
    if (!pendingGame_ || folder_->busy() || session_->awaitingListing())
        return;
    const std::filesystem::path file = std::move(*pendingGame_);
    pendingGame_.reset();
    const bool play = pendingPlay_;
    const std::filesystem::path listed = folder_->listing().directory();
    if (!folder_->directory() || listed.empty()) {
        services_.messages.show(this,
                                tr("%1 cannot be selected: the catalog lists no game folder yet.\n"
                                   "Choose arvoline.exe in Options (Ctrl+O).")
                                    .arg(DisplayText::ofPath(file)));
        return;
    }
    // The same folder, however the path to it is spelt.
    const std::filesystem::path parent = file.parent_path();
    const std::optional<bool> same = BoundedCall::wait<bool>([parent, listed] {
        std::error_code ignored;
        return std::filesystem::equivalent(parent, listed, ignored);
    });
    if (!same) {
        services_.messages.show(this, tr("The game folder %1 does not answer.").arg(DisplayText::ofPath(parent)));
        return;
    }
    if (!*same) {
        services_.messages.show(this,
                                tr("%1 is not in the game folder.\nThe catalog lists the games in %2.")
                                    .arg(DisplayText::ofPath(file), DisplayText::ofPath(listed)));
        return;
    }
    const GameListing& listing = filGames_->games().listing();
    const std::string name = file.filename().string();
    std::optional<std::size_t> row = listing.row(name);
    for (std::size_t i = 0; !row && i < listing.gameCount(); ++i)
        if (ascii::iequals(listing.game(i), name))
            row = listing.row(listing.game(i));
    if (!row) {
        services_.messages.show(
            this, tr("%1 is not one of the games in %2.").arg(DisplayText::of(name), DisplayText::ofPath(listed)));
        return;
    }
    if (txtFind_->isOpen())
        txtFind_->dismiss();
    if (!filGames_->selectGame(static_cast<int>(*row)))
        return;
    filGames_->setFocus();
    if (play)
        Play();
}

QPoint frmMain::centredOver(const QSize& outerSize) const
{
    // Halves are kept until the end, then rounded to whole pixels.
    const QRect frame = frameGeometry();
    // With the frame at 100, 451 wide, and a dialog 300 wide, this gives 100 + 75.5 = 175.5,
    // rounded to 176; whole-number division would give 175. A dialog larger than the window gets a
    // negative offset and sticks out on both sides.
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
    // The difference is this window's border and title bar. A frame of 459 by 412 around 451 by
    // 380 adds 8 by 32, so a 300 by 200 dialog counts as 308 by 232.
    return dialog.size() + (window.frameGeometry().size() - window.size());
}

}  // namespace

void frmMain::Options()
{
    completeWindow();
    {
        frmOptions dialog(services_, this);
        // Whichever way it closed, the two values are read again.
        connect(&dialog, &frmOptions::closed, this, [this] {
            GetPath();
            GetOptions();
        });
        const QSize size = outerSize(*this, dialog);
        WindowPlacement::place(dialog, centredOver(size), size);
        dialog.exec();
    }
    // The list follows a changed game directory, so Play never joins the new
    // directory with a name from the old list.
    if (session_->listIsStale())
        fillList();
    showHint();
    prepareWine();
}

void frmMain::About()
{
    completeWindow();
    frmAbout box(this);
    const QSize size = outerSize(*this, box);
    WindowPlacement::place(box, centredOver(size), size);
    box.exec();
}

void frmMain::Exit()
{
    if (!exiting_)
        keepLastGame();
    exiting_ = true;
    emit exitRequested();
    close();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!exiting_) {
        keepLastGame();
        exiting_ = true;
        emit exitRequested();
    }
    event->accept();
}

}  // namespace vdz
