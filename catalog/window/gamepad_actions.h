#pragma once

#include <QObject>

#include <chrono>

#include "platform/os/gamepad.h"

class QWidget;

namespace vdz {

class BigScreen;

// Turns a gamepad's actions into the catalog's own, on the window's thread,
// and only while one of the catalog's windows is active: in the catalog window
// they move in the list, page, play, open Options or Find (Cancel closes an
// open find field; Guide opens Big Screen); in Big Screen they are its own;
// in a dialog over it only Accept and Cancel act, as its default and cancel
// buttons. A game played with the same gamepad in the emulator's window moves
// nothing here.
class GamepadActions : public QObject {
    Q_OBJECT

public:
    GamepadActions(QWidget& catalog, Gamepad& gamepad, QObject* parent = nullptr);
    ~GamepadActions() override;

    // Starts the gamepad layer (its set-up runs on its own thread).
    void start();
    // Starts it once the catalog window has been painted, so that nothing of
    // it comes before the window.
    void startAfterFirstPaint();

    // While an emulator the catalog started runs, the gamepad is the game's:
    // its actions are dropped here until this is called with false, all but
    // the Stop chord, and what is still held then acts only once let go.
    void setPaused(bool paused);

    // Big Screen, a window of the catalog's too: its actions go to it while
    // it is active, and it is told the controller's family.
    void setBigScreen(BigScreen* screen);
    GamepadFamily family() const { return family_; }

signals:
    void familyChanged(GamepadFamily family);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(GamepadAction action, std::chrono::steady_clock::time_point at);
    void actInCatalog(GamepadAction action);

    QWidget& catalog_;
    Gamepad& gamepad_;
    BigScreen* bigScreen_ = nullptr;
    GamepadFamily family_ = GamepadFamily::None;
    bool paused_ = false;
    std::chrono::steady_clock::time_point resumed_{};  // actions from before are the game's
    bool started_ = false;
};

}  // namespace vdz
