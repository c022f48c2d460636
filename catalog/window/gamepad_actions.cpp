/*
 * Carries what the gamepad layer reports over to the catalog's windows. Reports are queued from
 * the layer's callbacks to this object's thread, each action stamped with the time it was
 * reported. There act() drops it or hands it to the catalog window, to Big Screen or to a dialog's
 * buttons, by which window is active. The layer is started once, directly or after the first paint
 * of a watched window.
 */
#include "catalog/window/gamepad_actions.h"

#include "catalog/window/big_screen.h"
#include "catalog/window/find_field.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace vdz {

namespace {

void pressKey(QWidget* widget, Qt::Key key)
{
    if (!widget)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

void trigger(QWidget& window, const char* name)
{
    // Looked up by object name at each call, so no pointer to an action is kept here.
    if (auto* action = window.findChild<QAction*>(QLatin1String(name)); action && action->isEnabled())
        action->trigger();
}

}  // namespace

GamepadActions::GamepadActions(QWidget& catalog, Gamepad& gamepad, QObject* parent)
    : QObject(parent), catalog_(catalog), gamepad_(gamepad)
{
}

GamepadActions::~GamepadActions()
{
    gamepad_.stop();
}

void GamepadActions::start()
{
    if (started_)
        return;
    started_ = true;
    // From the layer's thread to ours; stop() in our destructor ends the calls.
    gamepad_.watchFamily([this](GamepadFamily family) {
        // family_ is written only in the queued call, on this object's thread, so it needs no
        // lock.
        QMetaObject::invokeMethod(
            this,
            [this, family] {
                family_ = family;
                emit familyChanged(family);
            },
            Qt::QueuedConnection);
    });
    gamepad_.start([this](GamepadAction action) {
        // The time is taken in the layer's callback, not when the queued call runs, so act() can
        // still tell an action that waited in the queue across a resume.
        QMetaObject::invokeMethod(
            this, [this, action, at = std::chrono::steady_clock::now()] { act(action, at); }, Qt::QueuedConnection);
    });
}

void GamepadActions::setPaused(bool paused)
{
    // Only the change from paused to running sets a new resumed_; a repeated false drops nothing
    // more.
    if (paused_ && !paused) {
        resumed_ = std::chrono::steady_clock::now();
        gamepad_.ignoreHeld();
    }
    paused_ = paused;
}

void GamepadActions::startAfterFirstPaint()
{
    catalog_.installEventFilter(this);
}

void GamepadActions::setBigScreen(BigScreen* screen)
{
    bigScreen_ = screen;
    if (!screen)
        return;
    connect(this, &GamepadActions::familyChanged, screen, &BigScreen::setFamily);
    // The signal tells of later reports only, so the family known by now is handed over here.
    screen->setFamily(family_);
    // Started in Big Screen, the catalog window may never paint.
    if (!started_)
        screen->installEventFilter(this);
}

bool GamepadActions::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == &catalog_ || watched == bigScreen_) && event->type() == QEvent::Paint) {
        // The first paint of either window takes both filters off, so later paints don't queue
        // another start.
        catalog_.removeEventFilter(this);
        if (bigScreen_)
            bigScreen_->removeEventFilter(this);
        // Once this paint is done.
        QTimer::singleShot(0, this, &GamepadActions::start);
    }
    return QObject::eventFilter(watched, event);
}

void GamepadActions::act(GamepadAction action, std::chrono::steady_clock::time_point at)
{
    if (paused_) {
        // The one thing the gamepad does during a game, whichever window is in front.
        if (action == GamepadAction::StopGame)
            trigger(catalog_, "mnuStop");
        return;
    }
    // An action reported at 10.0 s, with the pause ended at 10.1 s and the call run at 10.2 s, is
    // dropped here: paused_ is already false, but 10.0 lies before resumed_.
    if (at < resumed_)
        return;
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return;
    if (active == &catalog_) {
        actInCatalog(action);
        return;
    }
    if (bigScreen_ && active == bigScreen_) {
        bigScreen_->padAction(action);
        return;
    }
    // A dialog over the catalog (or over one of its dialogs): its default
    // and cancel buttons, no more.
    auto* dialog = qobject_cast<QDialog*>(active);
    QWidget* owner = dialog ? dialog->parentWidget() : nullptr;
    // Climbs from window to window. For a dialog opened from a dialog over the catalog, the first
    // owner lies in the lower dialog; the next is that dialog's parent, in the catalog window, and
    // the loop ends. A null owner means the active window is no dialog or does not belong to the
    // catalog, so past the check below dialog is not null.
    while (owner && owner->window() != &catalog_)
        owner = owner->window()->parentWidget();
    if (!owner)
        return;
    if (action == GamepadAction::Accept) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible()) {
                if (button->isEnabled())
                    button->click();
                // The first visible default button settles it: when it is disabled, nothing is
                // clicked.
                return;
            }
        }
    } else if (action == GamepadAction::Cancel) {
        pressKey(dialog, Qt::Key_Escape);
    }
}

void GamepadActions::actInCatalog(GamepadAction action)
{
    // May be null, which pressKey() ignores. The keys go straight to the list, whichever widget
    // has the focus.
    auto* list = catalog_.findChild<QAbstractItemView*>(QStringLiteral("filGames"));
    switch (action) {
    case GamepadAction::Up:
        pressKey(list, Qt::Key_Up);
        break;
    case GamepadAction::Down:
        pressKey(list, Qt::Key_Down);
        break;
    case GamepadAction::PageUp:
        pressKey(list, Qt::Key_PageUp);
        break;
    case GamepadAction::PageDown:
        pressKey(list, Qt::Key_PageDown);
        break;
    case GamepadAction::Accept:
        trigger(catalog_, "mnuPlay");
        break;
    case GamepadAction::Options:
        trigger(catalog_, "mnuOptions");
        break;
    case GamepadAction::Find:
        trigger(catalog_, "mnuFind");
        break;
    case GamepadAction::Favourite:
        trigger(catalog_, "mnuFavourite");
        break;
    case GamepadAction::First:
        pressKey(list, Qt::Key_Home);
        break;
    case GamepadAction::Last:
        pressKey(list, Qt::Key_End);
        break;
    case GamepadAction::Guide:
        trigger(catalog_, "mnuBigScreen");
        break;
    case GamepadAction::Leave:
        break;
    case GamepadAction::StopGame:
        break;  // no game runs
    case GamepadAction::Cancel:
        if (auto* find = catalog_.findChild<FindField*>(QStringLiteral("txtFind")); find && find->isOpen())
            find->dismiss();
        break;
    }
}

}  // namespace vdz
