/*
 * Shows the game list on a full screen with the selected game's picture and details, worked by
 * gamepad or keyboard. Navigation keys are translated into pad actions, so padAction decides for
 * both whether the menu, the find box or the list gets them. A change of selection, rows or
 * records leads to showSelected, which fills the texts, shows the cached picture and asks for the
 * neighbours' pictures. Playing, marking and stopping leave as signals for others to carry out.
 * While runs_ is set, keys and pad actions are ignored here.
 */
#include "catalog/window/big_screen.h"

#include "catalog/collection/game_info.h"
#include "catalog/collection/game_names.h"
#include "catalog/collection/game_records.h"
#include "catalog/control/catalog_controller.h"
#include "catalog/control/game_info_summary.h"
#include "catalog/control/play_summary.h"
#include "catalog/window/big_picture_cache.h"
#include "catalog/window/big_screen_hints.h"
#include "catalog/window/big_screen_list.h"
#include "catalog/window/big_screen_menu.h"
#include "platform/qt/device_picture.h"
#include "platform/qt/display_text.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vdz {

namespace {

// Sizes for a 1080-pixel-high screen read from 3 m; other screens scale them.
constexpr double kDesignHeight = 1080.0;
constexpr int kListText = 40;
constexpr int kTitleText = 60;
constexpr int kDetailText = 34;
constexpr int kHintText = 30;
constexpr int kMargin = 40;
constexpr int kHintBar = 76;

void setPixelSize(QWidget& widget, int pixels, bool bold = false)
{
    QFont font = widget.font();
    // A very low window would scale a font down to 0 pixels, which Qt does not accept, hence the
    // floor of 8.
    font.setPixelSize(std::max(8, pixels));
    font.setBold(bold);
    widget.setFont(font);
}

QString plain(QString text)
{
    // A menu's mnemonic marks are no text of their own.
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

}  // namespace

BigScreen::BigScreen(Catalog catalog, QWidget* parent) : QWidget(parent, Qt::Window), catalog_(std::move(catalog))
{
    setObjectName(QStringLiteral("bigScreen"));
    setWindowTitle(tr("Big Screen"));
    // Qt then no longer clears the background before painting, so paintEvent has to fill the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    list_ = new BigScreenList(*catalog_.rows, *catalog_.selection, this);
    list_->setAccessibleName(tr("Available Games"));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("bigScreenPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setAccessibleName(tr("Picture of the game"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("bigScreenTitle"));
    title_->setWordWrap(true);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("bigScreenDetails"));
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->setTextFormat(Qt::PlainText);
    running_ = new QLabel(this);
    running_->setObjectName(QStringLiteral("bigScreenRunning"));
    running_->setAlignment(Qt::AlignCenter);
    running_->setWordWrap(true);
    running_->hide();
    hints_ = new BigScreenHints(this);
    menu_ = new BigScreenMenu(this);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("bigScreenFind"));
    find_->setAccessibleName(tr("Find"));
    find_->setPlaceholderText(tr("Type to find a game"));
    find_->hide();
    // The box has the focus while it is open, so its keys reach eventFilter first; that is how Up
    // and Down still move the list.
    find_->installEventFilter(this);
    connect(find_, &QLineEdit::textEdited, this, &BigScreen::findTyped);

    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(18, 20, 28));
    colours.setColor(QPalette::WindowText, QColor(235, 237, 242));
    setPalette(colours);
    for (QWidget* child : std::initializer_list<QWidget*>{picture_, title_, details_, running_})
        child->setPalette(colours);
    // The banner lies over the picture. A label paints no background by itself; filled with black
    // at alpha 200 it dims the picture behind the text.
    running_->setAutoFillBackground(true);
    QPalette banner = colours;
    banner.setColor(QPalette::Window, QColor(0, 0, 0, 200));
    running_->setPalette(banner);

    pictures_ = new BigPictureCache(this);
    // The cache also reports neighbours read ahead. Only the shown game's key at the present size
    // matters; the others wait in the cache until they are selected.
    connect(pictures_, &BigPictureCache::ready, this, [this](const std::string& key) {
        if (!shownGame_.empty() && key == pictureKey(shownGame_))
            showPicture();
    });
    connect(catalog_.selection, &QItemSelectionModel::selectionChanged, this, &BigScreen::showSelected);
    connect(catalog_.rows, &QAbstractItemModel::dataChanged, this, &BigScreen::showSelected);
    // Picture keys hold a name and a size but no folder, so after a reset an old picture could
    // pass for a new game's of the same name.
    connect(catalog_.rows, &QAbstractItemModel::modelReset, this, [this] {
        pictures_->clear();
        showSelected();
    });
    if (catalog_.controller) {
        connect(catalog_.controller, &CatalogController::recordsChanged, this, &BigScreen::showSelected);
        connect(catalog_.controller, &CatalogController::informationChanged, this, &BigScreen::showSelected);
    }
    showHints();
}

BigScreen::~BigScreen() = default;

void BigScreen::enter(QScreen* screen)
{
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    // Makes sure there is a selection to start from; a selection made earlier is kept.
    if (list_->current() < 0)
        list_->select(0);
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    // Has to come after the window is shown, because showSelected fills in nothing while it is
    // hidden.
    showSelected();
}

void BigScreen::leave()
{
    menu_->hide();
    // Must precede hide(): closeFind goes by isVisible(), which is false for a child of a hidden
    // window, and the box would be back at the next enter().
    closeFind();
    hide();
    emit left();
}

bool BigScreen::findOpen() const
{
    return find_->isVisible();
}

void BigScreen::setFamily(GamepadFamily family)
{
    hints_->setFamily(family);
    showHints();
}

void BigScreen::padAction(GamepadAction action)
{
    // During a run the pad belongs to the game, so nothing here may react to it, not even Leave.
    if (runs_)
        return;
    if (action == GamepadAction::Leave) {
        leave();
        return;
    }
    // Accept here only ends the search, leaving the found row selected; a second Accept plays it.
    // Other actions pass on, so the list can be moved with the box open.
    if (find_->isVisible() && (action == GamepadAction::Accept || action == GamepadAction::Cancel)) {
        closeFind();
        return;
    }
    // An open menu takes the action whatever it is: those it has no use for end here instead of
    // moving the list behind it.
    if (menu_->isVisible()) {
        switch (action) {
        case GamepadAction::Up:
            menu_->move(-1);
            break;
        case GamepadAction::Down:
            menu_->move(1);
            break;
        case GamepadAction::Accept:
            menu_->choose();
            // Choosing may have changed what is open, so the hints are worked out again from the
            // state it left.
            showHints();
            break;
        case GamepadAction::Cancel:
            menu_->hide();
            showHints();
            break;
        default:
            break;
        }
        return;
    }
    switch (action) {
    case GamepadAction::Up:
        list_->move(-1);
        break;
    case GamepadAction::Down:
        list_->move(1);
        break;
    case GamepadAction::PageUp:
        list_->move(-list_->pageRows());
        break;
    case GamepadAction::PageDown:
        list_->move(list_->pageRows());
        break;
    case GamepadAction::First:
        list_->select(0);
        break;
    case GamepadAction::Last:
        list_->select(list_->count() - 1);
        break;
    case GamepadAction::Accept:
        if (list_->current() >= 0)
            emit playRequested();
        break;
    // The north button (Y) marks, the west one (X) jumps to the next first letter.
    case GamepadAction::Find:
        markFavourite();
        break;
    case GamepadAction::Favourite:
        closeFind();
        nextLetter();
        break;
    case GamepadAction::Options:
        openMenu();
        break;
    case GamepadAction::Cancel:
        // Never out of Big Screen from the top: only what is open closes.
        closeFind();
        break;
    case GamepadAction::Guide:
    case GamepadAction::Leave:
    case GamepadAction::StopGame:  // no game runs here; during one it reaches Stop directly
        break;
    }
}

void BigScreen::keyPressEvent(QKeyEvent* event)
{
    if (runs_) {
        event->accept();
        return;
    }
    const int key = event->key();
    // Arrows and Enter on the number pad carry this modifier; without masking it they would fail
    // the comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F11 && modifiers == Qt::NoModifier) {
        leave();
        return;
    }
    const auto pad = [this](GamepadAction action) { padAction(action); };
    if (modifiers == Qt::ControlModifier) {
        if (key == Qt::Key_D && !menu_->isVisible())
            markFavourite();
        else if (key == Qt::Key_F && !menu_->isVisible())
            openFind();
        return;
    }
    // Plain keys only from here on: Shift+Down, for one, does nothing.
    if (modifiers != Qt::NoModifier)
        return;
    switch (key) {
    case Qt::Key_Up:
        pad(GamepadAction::Up);
        break;
    case Qt::Key_Down:
        pad(GamepadAction::Down);
        break;
    case Qt::Key_PageUp:
        pad(GamepadAction::PageUp);
        break;
    case Qt::Key_PageDown:
        pad(GamepadAction::PageDown);
        break;
    case Qt::Key_Home:
        pad(GamepadAction::First);
        break;
    case Qt::Key_End:
        pad(GamepadAction::Last);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pad(GamepadAction::Accept);
        break;
    case Qt::Key_Menu:
        if (!menu_->isVisible())
            pad(GamepadAction::Options);
        break;
    case Qt::Key_Escape:
        pad(GamepadAction::Cancel);
        break;
    default:
        break;
    }
}

bool BigScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Keys the box must not handle itself are taken here, and returning true keeps them from it.
    // The rest, letters above all, go on to the line edit as typing.
    if (watched == find_ && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        switch (press->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            closeFind();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Goes through the normal key path, so a modifier held down still counts there.
            keyPressEvent(const_cast<QKeyEvent*>(press));
            return true;
        case Qt::Key_F11:
            leave();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BigScreen::markFavourite()
{
    if (list_->current() >= 0)
        emit favouriteRequested();
}

void BigScreen::openMenu()
{
    // The entries are built afresh at each opening, from the actions the catalog has. Each holds
    // its text, a function giving its check mark, empty for plain commands, and what choosing it
    // does.
    std::vector<BigScreenMenu::Entry> entries;
    for (QAction* sort : catalog_.sorts)
        entries.push_back({plain(sort->text()), [sort] { return std::optional<bool>(sort->isChecked()); },
                           [sort] {
                               if (!sort->isChecked())
                                   sort->trigger();
                           }});
    if (QAction* only = catalog_.favouritesOnly)
        entries.push_back({plain(only->text()), [only] { return std::optional<bool>(only->isChecked()); },
                           [only] { only->trigger(); }});
    entries.push_back({tr("Leave Big Screen"), {}, [this] { leave(); }});
    if (QAction* quit = catalog_.quit)
        entries.push_back({tr("Quit"), {}, [quit] { quit->trigger(); }});
    // With the box still open, padAction would spend the next Accept or Cancel on closing it
    // rather than on the menu.
    closeFind();
    menu_->setGeometry(rect());
    menu_->open(std::move(entries));
    showHints();
}

void BigScreen::openFind()
{
    // clear() does not emit textEdited, so opening the box leaves the selection where it is.
    find_->clear();
    find_->show();
    find_->raise();
    find_->setFocus();
    showHints();
}

void BigScreen::closeFind()
{
    // Lets callers close without asking first; otherwise a call with no box open would pull the
    // focus to this widget.
    if (!find_->isVisible())
        return;
    find_->hide();
    setFocus();
    showHints();
}

void BigScreen::findTyped(const QString& text)
{
    // Each name contains the empty text, so deleting the last character would otherwise jump to
    // the first row.
    if (text.isEmpty())
        return;
    const int count = list_->count();
    // Searches from the top, not from the selection, so a longer text can lead back to an earlier
    // row. The first name containing it anywhere wins; with no match the selection stays.
    for (int row = 0; row < count; ++row) {
        if (catalog_.rows->index(row, 0).data().toString().contains(text, Qt::CaseInsensitive)) {
            list_->select(row);
            return;
        }
    }
}

// Walks on from the selected row to the first one whose initial differs, ignoring case. With names
// A, A, B, C and row 0 selected, row 1 is passed over and row 2 chosen; from row 3 the step wraps
// to row 0. It compares neighbouring rows only, so under an order other than by name it stops at
// the next different initial.
void BigScreen::nextLetter()
{
    const int count = list_->count();
    if (count == 0)
        return;
    const auto letter = [this](int row) {
        const QString name = catalog_.rows->index(row, 0).data().toString();
        return name.isEmpty() ? QChar() : name.front().toCaseFolded();
    };
    // With nothing selected, current() is negative and the walk starts from row 0.
    const int from = std::max(0, list_->current());
    const QChar now = letter(from);
    for (int step = 1; step < count; ++step) {
        const int row = (from + step) % count;
        // Past the end it starts again at the first letter.
        if (row == 0 || letter(row) != now) {
            list_->select(row);
            return;
        }
    }
}

void BigScreen::showHints()
{
    using Control = BigScreenHints::Control;
    const bool pad = hints_->family() != GamepadFamily::None;
    std::vector<BigScreenHints::Hint> hints;
    // Tested in this order because the menu is what takes the actions when it is open. Whoever
    // opens or closes the menu or the box calls this again.
    if (menu_->isVisible()) {
        hints = {{Control::Move, tr("Move")}, {Control::Choose, tr("Choose")}, {Control::Close, tr("Close")}};
    } else if (find_->isVisible()) {
        hints = {{Control::Move, tr("Move")}, {Control::Choose, tr("Done")}, {Control::Close, tr("Close")}};
    } else {
        hints = {{Control::Move, tr("Move")},
                 {Control::Page, tr("Page")},
                 {Control::FirstLast, tr("First/Last")},
                 {Control::Play, tr("Play")},
                 {Control::Favourite, tr("Favourite")},
                 {Control::Find, pad ? tr("Next Letter") : tr("Find")},
                 {Control::Menu, tr("Menu")}};
    }
    hints.push_back({Control::Leave, pad ? tr("Leave (hold)") : tr("Leave")});
    hints_->setHints(std::move(hints));
}

void BigScreen::showRun(bool running, const QString& game)
{
    // Set first, so that input is already shut out while the rest is rearranged.
    runs_ = running;
    if (running) {
        runningGame_ = game;
        // Neither could be closed during the run, as padAction and keyPressEvent return at once.
        menu_->hide();
        closeFind();
        QString text = tr("%1 is running").arg(game);
        if (!stopChord_.isEmpty())
            text += QStringLiteral("  \u2014  ") + tr("%1: Stop").arg(stopChord_);
        running_->setText(tr("%1 is running").arg(game));
        running_->show();
        running_->raise();
        hints_->setNote(text);
    } else {
        runningGame_.clear();
        // Falls back to the stage text, which showStage may have stored while the game was
        // running.
        running_->setVisible(!stage_.isEmpty());
        running_->setText(stage_);
        hints_->setNote({});
        showHints();
        // Only when Big Screen is open: the end of a game must not bring up a window the user has
        // left.
        if (isVisible()) {
            // The same game, the focus back.
            raise();
            activateWindow();
            setFocus();
        }
    }
}

void BigScreen::showStage(const QString& text)
{
    // Kept even during a run, when the banner names the game; showRun(false) shows it afterwards.
    stage_ = text;
    if (runs_)
        return;
    running_->setText(text);
    running_->setVisible(!text.isEmpty());
    running_->raise();
}

void BigScreen::setStopChord(const QString& chord)
{
    stopChord_ = chord;
    // Rebuilds the note at once, so a chord changed in mid-run is the one the user reads.
    if (runs_)
        showRun(true, runningGame_);
}

void BigScreen::requestStop()
{
    if (runs_)
        emit stopRequested();
}

// The label's size in device pixels, the size pictures are read for: a label of 800 x 450 at a
// ratio of 1.5 gives 1200 x 675.
QSize BigScreen::pictureFrame() const
{
    const double ratio = devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(picture_->width() * ratio)),
                 static_cast<int>(std::lround(picture_->height() * ratio)));
}

// The size is part of the key, as in "name@1200x675", so a picture read for another size is not
// mistaken for this one. readAhead and showPicture must both build keys here, or lookups would
// miss.
std::string BigScreen::pictureKey(const std::string& game) const
{
    const QSize frame = pictureFrame();
    return GameNames::pictureName(game) + '@' + std::to_string(frame.width()) + 'x' + std::to_string(frame.height());
}

void BigScreen::showSelected()
{
    const int row = list_->current();
    // Recorded even while hidden; the texts and the picture wait until enter() calls again.
    shownGame_ = row >= 0 ? catalog_.gameAt(row) : std::string();
    if (!isVisible())
        return;
    if (shownGame_.empty()) {
        title_->clear();
        details_->clear();
        picture_->clear();
        return;
    }
    // Without a controller there is neither information nor a record: the title falls back to the
    // game's name and the plays to "Never played".
    const std::optional<GameInfo> info =
        catalog_.controller ? catalog_.controller->gameInfo(shownGame_) : std::optional<GameInfo>();
    title_->setText(info && !info->title.empty() ? QString::fromStdString(info->title) : DisplayText::of(shownGame_));
    QStringList lines;
    const GameRecord* record = catalog_.controller ? catalog_.controller->record(shownGame_) : nullptr;
    if (record && record->favourite)
        lines << QStringLiteral("\u2605 ") + tr("Favourite");
    const QString plays = record ? PlaySummary::text(*record, QDateTime::currentSecsSinceEpoch()) : QString();
    lines << (plays.isEmpty() ? tr("Never played") : plays);
    QStringList facts = GameInfoSummary::lines(shownGame_, info.value_or(GameInfo()));
    // The file name under a title of its own; not twice.
    if (!facts.isEmpty() && facts.first() == title_->text())
        facts.removeFirst();
    lines << facts;
    // The title takes the lines it needs, the details what is left; what
    // does not fit ends in an ellipsis rather than being cut.
    const int titleHeight = title_->heightForWidth(detailsArea_.width());
    title_->setGeometry(detailsArea_.left(), detailsArea_.top(), detailsArea_.width(), titleHeight);
    const int detailsTop = detailsArea_.top() + titleHeight + details_->fontMetrics().height() / 2;
    const int detailsHeight = std::max(0, detailsArea_.bottom() - detailsTop);
    details_->setGeometry(detailsArea_.left(), detailsTop, detailsArea_.width(), detailsHeight);
    const QFontMetrics metrics(details_->font());
    QStringList fitted;
    std::vector<int> heights;
    int used = 0;
    for (const QString& line : lines) {
        const int height =
            metrics.boundingRect(QRect(0, 0, detailsArea_.width(), 100000), Qt::TextWordWrap, line).height();
        if (used + height > detailsHeight) {
            // Takes back whole entries until one line is free for the dots. With 100 pixels and
            // entries of 40 each, the third does not fit; 80 + 40 is still too much, so the second
            // goes too and the first is shown with "..." below.
            while (!fitted.isEmpty() && used + metrics.height() > detailsHeight) {
                used -= heights.back();
                heights.pop_back();
                fitted.removeLast();
            }
            fitted << QStringLiteral("...");
            break;
        }
        used += height;
        heights.push_back(height);
        fitted << line;
    }
    details_->setText(fitted.join(QLatin1Char('\n')));
    showPicture();
    readAhead();
}

void BigScreen::showPicture()
{
    if (shownGame_.empty())
        return;
    // A null pointer means not read yet, a null image means read and nothing found. The lookup
    // also marks the picture as recently used, which keeps it from being dropped early.
    const QImage* found = pictures_->find(pictureKey(shownGame_));
    if (!found && catalog_.pictureOf && !catalog_.pictureOf(shownGame_)) {
        picture_->setText(tr("No picture"));
        return;
    }
    if (!found) {
        // Until it comes; the old game's picture would tell of the wrong game.
        picture_->clear();
        return;
    }
    if (found->isNull()) {
        picture_->setText(tr("No picture"));
        return;
    }
    // The image is in device pixels; dividing by the ratio gives its size in layout units, 1200 x
    // 675 at 1.5 becoming 800 x 450.
    picture_->setPixmap(DevicePicture::scaled(*found, found->size() / devicePixelRatioF(), devicePixelRatioF()));
}

void BigScreen::readAhead()
{
    const int row = list_->current();
    if (row < 0 || !catalog_.pictureOf)
        return;
    std::vector<BigPictureCache::Wanted> wanted;
    const QSize frame = pictureFrame();
    // Most wanted first: at row 5 the order is 5, 6, 4, 7, 3, and at row 0 only 0, 1 and 2 remain.
    for (const int near : {row, row + 1, row - 1, row + 2, row - 2}) {
        if (near < 0 || near >= list_->count())
            continue;
        const std::string game = catalog_.gameAt(near);
        std::optional<PreviewLoader::Request> request = catalog_.pictureOf(game);
        if (!request) {
            continue;
        }
        request->frame = frame;
        wanted.push_back({pictureKey(game), std::move(*request)});
    }
    // Replaces the earlier wants, so scrolling fast leaves no queue of passed rows; pictures
    // already kept or being read are skipped there.
    pictures_->want(std::move(wanted));
}

void BigScreen::resizeEvent(QResizeEvent* event)
{
    layOut();
    QWidget::resizeEvent(event);
}

void BigScreen::layOut()
{
    // Scales by height alone: at 720 pixels a 40-pixel text becomes 27, whatever the width.
    const double unit = height() / kDesignHeight;
    const auto px = [unit](int design) { return static_cast<int>(std::lround(design * unit)); };
    setPixelSize(*list_, px(kListText));
    setPixelSize(*title_, px(kTitleText), true);
    setPixelSize(*details_, px(kDetailText));
    setPixelSize(*picture_, px(kDetailText));
    setPixelSize(*running_, px(kTitleText), true);
    setPixelSize(*hints_, px(kHintText));
    setPixelSize(*menu_, px(kListText));
    setPixelSize(*find_, px(kListText));
    const int margin = px(kMargin);
    const int bar = px(kHintBar);
    const int body = height() - bar - 2 * margin;
    // At 1920 x 1080 the margin is 40, so the list gets 9/20 of 1800, which is 810, and the right
    // column the remaining 990.
    const int listWidth = (width() - 3 * margin) * 9 / 20;
    list_->setGeometry(margin, margin, listWidth, body);
    const int right = margin * 2 + listWidth;
    const int rightWidth = width() - right - margin;
    const int pictureHeight = body / 2;
    picture_->setGeometry(right, margin, rightWidth, pictureHeight);
    // The middle third of the picture's height.
    running_->setGeometry(right, margin + pictureHeight / 3, rightWidth, pictureHeight / 3);
    // Starts half a margin below the picture and ends level with the list: at 1080 both reach 964.
    // showSelected divides it between title and details.
    detailsArea_ = QRect(right, margin * 3 / 2 + pictureHeight, rightWidth, body - pictureHeight - margin / 2);
    hints_->setGeometry(0, height() - bar, width(), bar);
    menu_->setGeometry(rect());
    // Uses the font set above, so the sizes must come first. The box covers the bottom of the
    // list.
    const int findHeight = find_->fontMetrics().height() * 3 / 2;
    find_->setGeometry(margin, margin + body - findHeight, listWidth, findHeight);
    // Pictures read for the old size would no longer be found under the new keys and would only
    // take up room; showSelected then asks for them again.
    pictures_->clear();
    showSelected();
}

void BigScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

}  // namespace vdz
