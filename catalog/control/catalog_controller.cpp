#include "catalog/control/catalog_controller.h"

#include "catalog/collection/catalog_session.h"
#include "catalog/collection/game_info_file.h"
#include "catalog/collection/game_names.h"
#include "catalog/collection/library_store.h"
#include "catalog/collection/play_history.h"
#include "catalog/control/catalog_view.h"
#include "catalog/control/game_folder.h"
#include "catalog/control/game_information.h"
#include "catalog/control/game_launch.h"
#include "catalog/control/game_list_model.h"
#include "catalog/control/game_sort.h"
#include "catalog/control/hint_text.h"
#include "catalog/control/library.h"
#include "catalog/control/no_answer_text.h"
#include "catalog/control/preview_loader.h"
#include "options/emulator.h"
#include "options/launch_command.h"
#include "options/options_file.h"
#include "platform/qt/background.h"
#include "platform/qt/display_text.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace vdz {

namespace {

constexpr const char* kLastGameSetting = "last-game";
constexpr const char* kSortSetting = "sort";
constexpr const char* kFavouritesOnlySetting = "favourites-only";
constexpr const char* kShowTitlesSetting = "show-titles";
constexpr const char* kOwnOptionsOnlySetting = "own-options-only";

const char* flag(bool on)
{
    return on ? "1" : "0";
}

// How long the window waits before its first paint for a listing being read:
// about a frame, so a folder that answers at once shows its rows in it.
constexpr std::chrono::milliseconds kFirstFrameWait{8};
// How long a listing waits for the library being read when the stored View
// orders it otherwise: then it shows by name and is sorted when the records come.
constexpr std::chrono::milliseconds kLibraryWait{500};

// The row of the game of that name: spelt exactly so, else the first in
// another letter case.
std::optional<std::size_t> rowInAnyCase(const GameListing& listing, std::string_view name)
{
    if (const std::optional<std::size_t> row = listing.row(name))
        return row;
    const std::vector<std::size_t> rows = listing.rowsIgnoringCase(name);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

}  // namespace

CatalogController::CatalogController(const Services& services, GameListModel& games, CatalogView& view, QObject* parent)
    : QObject(parent), services_(services), games_(games), view_(view)
{
    choices_.sort = &GameSort::byName();
    setObjectName(QStringLiteral("catalogController"));
    previews_ = new PreviewLoader(this);
    previews_->setObjectName(QStringLiteral("previewLoader"));
    connect(previews_, &PreviewLoader::answered, this, &CatalogController::previewAnswered);
    previewClear_ = new QTimer(this);
    previewClear_->setObjectName(QStringLiteral("previewClear"));
    previewClear_->setSingleShot(true);
    previewClear_->setInterval(100);
    connect(previewClear_, &QTimer::timeout, this, [this] { view_.clearPicture(); });
    previewBound_ = new QTimer(this);
    previewBound_->setObjectName(QStringLiteral("previewBound"));
    previewBound_->setSingleShot(true);
    previewBound_->setInterval(Background::kBound);
    connect(previewBound_, &QTimer::timeout, this, [this] { view_.showNotAvailable(); });

    // The list follows its folder; the session decides what it means.
    folder_ = new GameFolder(games_, this);
    session_ = std::make_unique<CatalogSession>(*folder_);
    connect(folder_, &GameFolder::listed, this, &CatalogController::listed);
    information_ = new GameInformation(this);
    information_->setObjectName(QStringLiteral("gameInformation"));
    connect(information_, &GameInformation::changed, this, [this] {
        view_.showInformation(information_->file(), choices_.showTitles);
        emit informationChanged();
    });

    // The records are read on the library's thread.
    library_ = new Library(services_.programDir, this);
    library_->setObjectName(QStringLiteral("library"));
    connect(library_, &Library::problemFound, this, [this](const QString& text) {
        if (painted_)
            view_.tell(text);
        else
            toldLater_ = text;
    });

    launch_ = new GameLaunch(
        services_.starter, [this](const QString& text) { view_.tell(text); },
        [this](const QString& text) { tellNoAnswer(text); }, this);
    connect(launch_, &GameLaunch::stageChanged, this, &CatalogController::stageChanged);
    connect(launch_, &GameLaunch::gameStarted, this, [this](const QString& game) {
        const std::optional<GameInfo> info = gameInfo(game.toStdString());
        emit gameStarted(game, info && !info->title.empty() ? QString::fromStdString(info->title) : game);
    });
    connect(launch_, &GameLaunch::runningChanged, this, &CatalogController::runningChanged);
    // Every run is a session; one that lasted counts as a play. The name comes as it was listed.
    connect(launch_, &GameLaunch::sessionEnded, this,
            [this](const QString& game, const QDateTime& startedAt, const QDateTime& endedAt, qint64 counted, int end) {
                PlaySession session;
                session.started = startedAt.toSecsSinceEpoch();
                session.ended = endedAt.toSecsSinceEpoch();
                session.seconds = counted / 1000;
                session.end = static_cast<PlaySession::End>(end);
                library_->recordSession(DisplayText::bytesOf(game), std::move(session));
            });
    // Plays waiting for a listing that does not come are dropped, and told so;
    // one waiting only for a library another program holds starts with the
    // global switches.
    playWait_ = new QTimer(this);
    playWait_->setObjectName(QStringLiteral("playWait"));
    playWait_->setSingleShot(true);
    playWait_->setInterval(Background::kBound);
    connect(library_, &Library::loaded, this, &CatalogController::startWaitingPlay);
    // The list shows the records when they come, and the last game is
    // selected once both are in.
    connect(library_, &Library::loaded, this, [this] {
        applyView();
        selectLastGame();
        holdListings();
    });
    // With a stored order other than by name the list's first rows come in
    // it: the listing waits (a short while at most) for the records.
    libraryWait_ = new QTimer(this);
    libraryWait_->setObjectName(QStringLiteral("libraryWait"));
    libraryWait_->setSingleShot(true);
    libraryWait_->setInterval(kLibraryWait);
    connect(libraryWait_, &QTimer::timeout, this, &CatalogController::holdListings);
    connect(library_, &Library::settingsIn, this, &CatalogController::holdListings);
    libraryWait_->start();
    holdListings();
    connect(library_, &Library::changed, this, &CatalogController::recordsChanged);
    connect(library_, &Library::recordChanged, this, &CatalogController::recordChanged);
    connect(&games_, &QAbstractItemModel::modelReset, this, [this] {
        listingSeen_ = true;
        selectLastGame();
    });
    connect(playWait_, &QTimer::timeout, this, [this] {
        if (playsWaiting_ == 0)
            return;
        playsWaiting_ = 0;
        if (readPending())
            return;  // the options file has not answered: nothing is known to play
        if (!session_->awaitingListing()) {
            startGame();
            return;
        }
        tellNoAnswer(NoAnswerText::of(folder_->directory().value_or(std::string())));
    });
}

CatalogController::~CatalogController() = default;

void CatalogController::load()
{
    // The options-file test comes from the same read as the stored path. A
    // file that answers at once is taken here, before the window is built,
    // so that the listing is read beside the building.
    GetPath();
    waitForRead(kFirstFrameWait);
    loading_ = true;
    whenRead([this] { loadRead(); });
    loading_ = false;
}

void CatalogController::loadRead()
{
    const CatalogSession::OptionsFound& options = session_->optionsFound();
    if (!options.opened) {
        // Nothing can be stored; the run goes on with an empty game directory.
        view_.tell(tr("The options file %1 cannot be opened: %2")
                       .arg(DisplayText::ofPath(options.location), DisplayText::of(options.error)));
    } else if (options.empty) {
        view_.tell(tr("Adjust Arvoline emulator options!"));
        // Closing it reads the path again; the list is filled after it, and
        // what waits for the read waits for it too.
        firstStartOptions_ = true;
        Options(
            [this] {
                GetOptions();
                fillList();
                firstStartOptions_ = false;
                startWaitingPlay();
                openPendingGame();
            },
            loading_ ? kFirstFrameWait : std::chrono::milliseconds(0));
        return;
    }
    GetOptions();
    fillList();
}

void CatalogController::waitForFirstFrame()
{
    // One that does not answer fills the list whenever its listing comes;
    // the options file's read, that starts the listing, is waited for first,
    // then the library's settings, which say whether the list waits for the records.
    const auto start = std::chrono::steady_clock::now();
    const auto left = [start] {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return std::max(kFirstFrameWait - spent, std::chrono::milliseconds(0));
    };
    waitForRead(kFirstFrameWait);
    library_->waitForSettings(left());
    if (left() > std::chrono::milliseconds(0) && !holdsForLibrary())
        folder_->waitIfSmall(left());
}

void CatalogController::windowShowing()
{
    // The window's first paint comes first; a listing that is read by then
    // fills the list right after it.
    if (!painted_) {
        windowHolds_ = true;
        holdListings();
    }
}

void CatalogController::windowPainted()
{
    if (painted_)
        return;
    painted_ = true;
    QTimer::singleShot(0, this, [this] {
        windowHolds_ = false;
        holdListings();
    });
    if (!toldLater_.isEmpty())
        QTimer::singleShot(0, this, [this] { view_.tell(std::exchange(toldLater_, QString())); });
    QTimer::singleShot(0, this, &CatalogController::prepareWine);
}

void CatalogController::GetPath()
{
    // The options file is found and read off this thread, and taken when it is in.
    optionsRead_.drop();
    reading_ = std::make_shared<std::optional<CatalogSession::OptionsRead>>();
    optionsRead_ = Background::run(
        this,
        [read = reading_, programDir = services_.programDir](Background::Job&) {
            *read = CatalogSession::readOptions(programDir);
        },
        [this] { takeRead(); }, {std::nullopt, [this, read = reading_] {
                                     // No thread to be had: the file is told as one that cannot be opened.
                                     if (reading_ != read)
                                         return;
                                     CatalogSession::OptionsRead none;
                                     none.found.location = services_.programDir / OptionsFile::kFileName;
                                     none.found.error = std::strerror(EAGAIN);
                                     *read = std::move(none);
                                     takeRead();
                                 }});
}

void CatalogController::waitForRead(std::chrono::milliseconds bound)
{
    if (reading_ && optionsRead_.waitUntil(bound))
        takeRead();
}

void CatalogController::takeRead()
{
    if (!reading_ || !*reading_)
        return;  // taken already, or still being read
    CatalogSession::OptionsRead read = std::move(**reading_);
    reading_.reset();
    // What waits for the read comes after what was asked of it.
    takingRead_ = true;
    session_->readPath(std::move(read));
    testEmulator();
    if (std::exchange(switchesWanted_, false))
        session_->readSwitches();
    for (const std::function<void()>& then : std::exchange(afterRead_, {}))
        then();
    takingRead_ = false;
    startWaitingPlay();
    openPendingGame();
}

void CatalogController::whenRead(std::function<void()> then)
{
    if (reading_)
        afterRead_.push_back(std::move(then));
    else
        then();
}

void CatalogController::testEmulator()
{
    if (!session_->testWanted() || (emulatorTest_ && !emulatorTest_.finished() && testing_ == *session_->testWanted()))
        return;
    // The emulator test may wait on the game folder's file system.
    const std::string file = *session_->testWanted();
    testing_ = file;
    auto passed = std::make_shared<bool>(false);
    const auto answer = [this, file](std::optional<bool> answered) {
        if (session_->testWanted() != file)
            return;  // the path was read again meanwhile
        const bool refill = session_->tested(answered);
        decided(true, refill);
    };
    const auto noAnswer = [this, answer, file] {
        tellNoAnswer(NoAnswerText::of(file.substr(0, file.rfind('/') + 1)));
        answer(std::nullopt);
    };
    emulatorTest_ = Background::run(
        this, [passed, file](Background::Job&) { *passed = Emulator::isEmulatorFile(file); },
        [answer, passed] { answer(*passed); }, {Background::kBound, noAnswer});
}

void CatalogController::GetOptions()
{
    // From the read GetPath() made, once it is in.
    if (reading_)
        switchesWanted_ = true;
    else
        session_->readSwitches();
}

const std::string& CatalogController::gameDirectory() const
{
    return session_->gameDirectory();
}

const std::string& CatalogController::switchString() const
{
    return session_->switchString();
}

std::string CatalogController::switchesFor(const std::string& game) const
{
    return session_->switchesFor(library_->ownSwitches(game));
}

const OptionsRecord& CatalogController::globalOptions() const
{
    return session_->options();
}

QString CatalogController::commandLine(const std::string& game, const std::string& switches) const
{
    const EmulatorPlace place = session_->place();
    std::string program;
    if (place.found() && place.program)
        program = (place.spelt / *place.program).string();
    else
        program = place.folder + std::string(place.folder.empty() ? Emulator::kBaseName : Emulator::kFileName);
    QStringList words{DisplayText::of(program)};
    for (const std::string& argument : LaunchCommand::argumentsOf(game, switches)) {
        const QString word = DisplayText::of(argument);
        words.append(word.contains(QLatin1Char(' ')) ? QLatin1Char('"') + word + QLatin1Char('"') : word);
    }
    return words.join(QLatin1Char(' '));
}

void CatalogController::Options(std::function<void()> then, std::chrono::milliseconds wait)
{
    if (dialogLoading_)
        return;
    dialogLoading_ = true;
    auto load = std::make_shared<std::optional<OptionsLoad>>();
    // Opened once, by whichever comes first: the wait below or the answer.
    auto open = [this, load, then = std::move(then)] {
        if (!*load)
            return;
        OptionsLoad read = std::move(**load);
        load->reset();
        dialogLoading_ = false;
        view_.editOptions(std::move(read));
        if (then)
            then();
    };
    const Background reading = Background::run(
        this, [load, programDir = services_.programDir](Background::Job&) { *load = OptionsLoad::read(programDir); },
        open, {std::nullopt, [this, load, open] {
                   // No thread to be had: the file is told as one that cannot be opened.
                   *load = OptionsLoad::failed(services_.programDir, std::strerror(EAGAIN));
                   open();
               }});
    if (wait.count() > 0 && reading && reading.waitUntil(wait))
        open();
}

void CatalogController::optionsClosed()
{
    whenRead([this] { optionsRead(); });
}

void CatalogController::optionsRead()
{
    if (session_->listIsStale())
        fillList();
    showHint();
    prepareWine();
}

void CatalogController::fillList()
{
    // A fresh list has no selection, so nothing is previewed.
    view_.listReset();
    session_->fillList();
    stopPreview();
    view_.showNoPreview();
    showHint();
    // A reset inside the filling may have selected a game again (the last
    // game, one kept across the listing): it is previewed like any other.
    if (!view_.selectedGame().empty())
        Preview();
}

void CatalogController::listed()
{
    information_->follow(folder_->listing().directory());
    const bool wasAwaiting = session_->awaitingListing();
    const bool refill = session_->listed();
    testEmulator();
    decided(wasAwaiting, refill);
}

void CatalogController::decided(bool wasAwaiting, bool refill)
{
    if (refill)
        fillList();
    else if (wasAwaiting && !session_->awaitingListing() && !view_.selectedGame().empty())
        Preview();  // selected while the folder was still being tested: its picture now
    showHint();
    if (!session_->awaitingListing()) {
        startWaitingPlay();
        prepareWine();
    }
    openPendingGame();
}

void CatalogController::showHint()
{
    view_.showHint(HintText::of(session_->emptyListHint()));
}

void CatalogController::stopPreview()
{
    previews_->cancel();
    previewClear_->stop();
    previewBound_->stop();
}

void CatalogController::selectedGameGone()
{
    showNotAvailable();
}

void CatalogController::showNotAvailable()
{
    stopPreview();
    view_.showNotAvailable();
}

void CatalogController::selectionLost()
{
    stopPreview();
    view_.showNoPreview();
}

void CatalogController::pictureChanged(const std::string& upperPictureName)
{
    const std::string game = view_.selectedGame();
    if (!game.empty() && GameNames::pictureName(game) == upperPictureName)
        Preview();
}

void CatalogController::Preview()
{
    const std::string game = view_.selectedGame();
    if (game.empty()) {
        selectionLost();
        return;
    }
    // Where the pictures lie is known with the listing; previewed then.
    if (readPending() || session_->awaitingListing()) {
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
    request.frame = view_.previewFrame();
    previews_->load(std::move(request));
    previewClear_->start();
    previewBound_->start();
}

std::optional<PreviewLoader::Request> CatalogController::pictureRequest(const std::string& game) const
{
    if (readPending() || session_->awaitingListing())
        return std::nullopt;
    const CatalogSession::PictureSource source = session_->pictureSource(game);
    if (source.known && !source.entry)
        return std::nullopt;
    PreviewLoader::Request request;
    request.directory = source.directory;
    request.entry = source.entry;
    request.upperName = GameNames::pictureName(game);
    return request;
}

void CatalogController::previewAnswered(std::uint64_t, const QImage& picture)
{
    previewClear_->stop();
    previewBound_->stop();
    if (picture.isNull())
        view_.showNotAvailable();
    else
        view_.showPicture(picture);
}

bool CatalogController::awaitingAnswers() const
{
    return reading_ || dialogLoading_ || folder_->busy() || previews_->pending() || playsWaiting_ > 0
        || Background::inFlight() > 0 || launch_->underWay();
}

void CatalogController::tellNoAnswer(const QString& text)
{
    if (noAnswerShown_)
        return;
    noAnswerShown_ = true;
    view_.tell(text);
    noAnswerShown_ = false;
}

void CatalogController::prepareWine()
{
    if (!painted_ || session_->awaitingListing())
        return;
    const EmulatorPlace place = session_->place();
    if (place.folder.empty() || place.folder == wineLookedAt_)
        return;
    wineLookedAt_ = place.folder;
    launch_->prepareWine(place);
}

void CatalogController::Play()
{
    userActed();
    // One start at a time: a Play while one is under way, or waits for the
    // listing, starts nothing.
    if (launch_->underWay() || playsWaiting_ > 0)
        return;
    if (readPending() || session_->awaitingListing() || awaitingOwnSwitches()) {
        // The game directory comes with the listing being read, the game's
        // own options with the library; the game is started once both are
        // in, never by blocking here.
        playsWaiting_ = 1;
        if (!playWait_->isActive())
            playWait_->start();
        return;
    }
    startGame();
}

bool CatalogController::awaitingOwnSwitches() const
{
    // Only a game that would start waits: a refusal is told at once.
    return !library_->isLoaded() && !view_.selectedGame().empty()
        && session_->playRefusal().kind == ListHint::Kind::None;
}

void CatalogController::startWaitingPlay()
{
    if (readPending() || session_->awaitingListing() || awaitingOwnSwitches())
        return;
    playWait_->stop();
    if (std::exchange(playsWaiting_, 0) > 0)
        startGame();
}

void CatalogController::startGame()
{
    const ListHint::Parts refusal = session_->playRefusal();
    if (refusal.kind != ListHint::Kind::None) {
        view_.tell(HintText::of(refusal));
        return;
    }
    const std::string game = view_.selectedGame();
    // The game played last is the one selected at the next start; its play
    // is kept when its end is seen, as a session.
    if (!game.empty() && !launch_->underWay())
        library_->setSetting(kLastGameSetting, game);
    launch_->play(session_->place(), game, switchesFor(game));
}

void CatalogController::keepLastGame()
{
    const std::string game = view_.selectedGame();
    if (!game.empty())
        library_->setSetting(kLastGameSetting, game);
}

std::optional<int> CatalogController::lastGameRow() const
{
    const std::string last = library_->setting(kLastGameSetting);
    if (last.empty())
        return std::nullopt;
    const std::optional<std::size_t> row = rowInAnyCase(games_.listing(), last);
    if (!row)
        return std::nullopt;
    return static_cast<int>(*row);
}

void CatalogController::openGame(const std::filesystem::path& file, bool play)
{
    pendingGame_ = file;
    pendingPlay_ = play;
    if (!readPending() && !folder_->busy() && !session_->awaitingListing())
        openPendingGame();
}

void CatalogController::openPendingGame()
{
    if (!pendingGame_ || readPending() || folder_->busy() || session_->awaitingListing())
        return;
    const std::filesystem::path file = std::move(*pendingGame_);
    pendingGame_.reset();
    const bool play = pendingPlay_;
    const std::filesystem::path listed = folder_->listing().directory();
    if (!folder_->directory() || listed.empty()) {
        view_.tell(tr("%1 cannot be selected: the catalog lists no game folder yet.\n"
                      "Choose arvoline.exe in Options (Ctrl+O).")
                       .arg(DisplayText::ofPath(file)));
        return;
    }
    // The same folder, however the path to it is spelt.
    const std::filesystem::path parent = file.parent_path();
    auto same = std::make_shared<bool>(false);
    Background::run(
        this,
        [same, parent, listed](Background::Job&) {
            std::error_code ignored;
            *same = std::filesystem::equivalent(parent, listed, ignored);
        },
        [this, same, file, play, listed] {
            if (!*same) {
                view_.tell(tr("%1 is not in the game folder.\nThe catalog lists the games in %2.")
                               .arg(DisplayText::ofPath(file), DisplayText::ofPath(listed)));
                return;
            }
            selectOpened(file, play, listed);
        },
        {Background::kBound, [this, parent] { view_.tell(NoAnswerText::of(parent.string())); }});
}

void CatalogController::selectOpened(const std::filesystem::path& file, bool play, const std::filesystem::path& listed)
{
    if (folder_->listing().directory() != listed)
        return;  // another folder is listed meanwhile
    const std::string name = file.filename().string();
    const std::optional<std::size_t> row = rowInAnyCase(games_.listing(), name);
    if (!row) {
        view_.tell(tr("%1 is not one of the games in %2.").arg(DisplayText::of(name), DisplayText::ofPath(listed)));
        return;
    }
    if (!view_.selectGame(static_cast<int>(*row)))
        return;
    if (play)
        Play();
}

}  // namespace vdz

namespace vdz {

CatalogView::Choices CatalogController::storedChoices() const
{
    CatalogView::Choices stored = choices_;
    if (const GameSort* sort = GameSort::withSetting(library_->setting(kSortSetting)))
        stored.sort = sort;
    stored.favouritesOnly = library_->setting(kFavouritesOnlySetting) == "1";
    stored.ownOptionsOnly = library_->setting(kOwnOptionsOnlySetting) == "1";
    stored.showTitles = library_->setting(kShowTitlesSetting) == "1";
    return stored;
}

bool CatalogController::holdsForLibrary() const
{
    if (library_->isLoaded() || !libraryWait_->isActive())
        return false;
    // Until the settings are read it may be so; a file another program holds
    // tells none, and its list shows at once.
    if (!library_->settingsKnown())
        return true;
    const CatalogView::Choices stored = storedChoices();
    return !stored.sort->placesNone() || stored.favouritesOnly || stored.ownOptionsOnly || stored.showTitles;
}

void CatalogController::holdListings()
{
    if (library_->isLoaded() || !holdsForLibrary())
        libraryWait_->stop();
    folder_->holdListings(windowHolds_ || holdsForLibrary());
}

void CatalogController::applyView()
{
    choices_ = storedChoices();
    view_.showView(choices_);
    view_.showInformation(information_->file(), choices_.showTitles);
}

void CatalogController::chooseView(const CatalogView::Choices& choices)
{
    const bool titles = choices.showTitles != choices_.showTitles;
    choices_ = choices;
    view_.showView(choices_);
    library_->setSetting(kSortSetting, choices_.sort->setting);
    library_->setSetting(kFavouritesOnlySetting, flag(choices_.favouritesOnly));
    library_->setSetting(kOwnOptionsOnlySetting, flag(choices_.ownOptionsOnly));
    if (titles) {
        library_->setSetting(kShowTitlesSetting, flag(choices_.showTitles));
        view_.showInformation(information_->file(), choices_.showTitles);
    }
}

void CatalogController::userActed()
{
    // The user's own move or Play comes before a last game restored later.
    lastGamePending_ = false;
}

void CatalogController::selectLastGame()
{
    if (!lastGamePending_ || !listingSeen_ || !library_->isLoaded())
        return;
    // The user's own choice made meanwhile stands.
    if (!view_.selectedGame().empty()) {
        lastGamePending_ = false;
        return;
    }
    if (const std::optional<int> row = lastGameRow()) {
        lastGamePending_ = false;
        view_.restoreGame(*row);
    } else if (games_.rowCount() > 0) {
        lastGamePending_ = false;  // gone from the folder
    }
    // An empty list may be the folder's listing still on its way: the next
    // reset looks again.
}

const PlayHistory& CatalogController::history() const
{
    return library_->history();
}

const std::unordered_map<std::string, OwnSwitches>& CatalogController::allOwnSwitches() const
{
    return library_->allOwnSwitches();
}

const GameRecord* CatalogController::record(const std::string& game) const
{
    return library_->history().find(game);
}

std::string CatalogController::recordKey(std::string_view game)
{
    return LibraryStore::key(game);
}

bool CatalogController::isFavourite(const std::string& game) const
{
    const GameRecord* found = record(game);
    return found && found->favourite;
}

void CatalogController::Favourite()
{
    const std::string game = view_.selectedGame();
    if (!game.empty())
        library_->setFavourite(game, !isFavourite(game));
}

void CatalogController::forget(const std::string& game)
{
    library_->forget(game);
}

void CatalogController::forgetAll(bool favouritesToo)
{
    library_->forgetAll(favouritesToo);
}

void CatalogController::readSessions(const std::string& game,
                                     std::function<void(std::optional<std::vector<PlaySession>>)> answer)
{
    library_->readSessions(game, std::move(answer));
}

void CatalogController::deleteSessions(const std::string& game, std::vector<std::int64_t> ids)
{
    library_->deleteSessions(game, std::move(ids));
}

const OwnSwitches& CatalogController::ownSwitches(const std::string& game) const
{
    return library_->ownSwitches(game);
}

void CatalogController::setOwnSwitches(const std::string& game, OwnSwitches own)
{
    library_->setOwnSwitches(game, std::move(own));
}

std::shared_ptr<const GameInfoFile> CatalogController::informationFile() const
{
    return information_->file();
}

const std::filesystem::path& CatalogController::informationFolder() const
{
    return information_->folder();
}

int CatalogController::informationReadError() const
{
    return information_->readError();
}

std::optional<GameInfo> CatalogController::gameInfo(const std::string& game) const
{
    const std::shared_ptr<const GameInfoFile> file = information_->file();
    const GameInfo* info = file ? file->find(game) : nullptr;
    return info ? std::optional<GameInfo>(*info) : std::nullopt;
}

void CatalogController::informationSaved()
{
    information_->reread();
}

bool CatalogController::isGameFile(const std::filesystem::path& file)
{
    return GameNames::kindOf(file.filename().string()) == GameNames::Kind::Game;
}

QString CatalogController::runningGame() const
{
    return launch_->runningGame();
}

void CatalogController::StopGame()
{
    launch_->stop();
}

void CatalogController::cancelPreparing()
{
    launch_->cancelPreparing();
}

void CatalogController::windowClosed()
{
    keepLastGame();
    launch_->closeRuns();
}

}  // namespace vdz
