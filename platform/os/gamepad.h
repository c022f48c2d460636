#pragma once

#include <chrono>
#include <functional>

namespace vdz {

// What a gamepad asks of the catalog. Held directions come again and again,
// as held keys repeat. First and Last are the triggers, Guide the Home
// button. Back and Start held together are one chord with two holds: Leave
// at kLeaveHoldMilliseconds, then StopGame at kStopChordHold, each once a hold. Which of
// them means something is the catalog's to judge (Leave outside a game,
// StopGame during one).
enum class GamepadAction {
    Up,
    Down,
    PageUp,
    PageDown,
    Accept,
    Cancel,
    Options,
    Find,
    Favourite,
    First,
    Last,
    Guide,
    Leave,
    StopGame
};

// The connected controller's family as SDL tells it, for the glyphs a hint
// shows; None with no controller connected.
enum class GamepadFamily { None, Xbox, PlayStation, Nintendo, Other };

// Game controllers, found when plugged in and forgotten when pulled. Actions
// come on a thread of the layer's own; without controller support nothing comes.
class Gamepad {
public:
    using Handler = std::function<void(GamepadAction)>;
    using FamilyHandler = std::function<void(GamepadFamily)>;

    // How long Back and Start are held together for Leave.
    static constexpr int kLeaveHoldMilliseconds = 1000;
    // How long for StopGame.
    static constexpr std::chrono::milliseconds kStopChordHold{1500};

    virtual ~Gamepad();
    // Begins delivering actions to `handler`, until stop().
    virtual void start(Handler handler) = 0;
    // No action comes once this returns.
    virtual void stop() = 0;
    // Told, on the layer's thread, the family of the first controller
    // connected whenever a controller comes or goes. Set before start().
    virtual void watchFamily(FamilyHandler handler) { (void)handler; }
    // Every button, direction, trigger and the chord held now act no more
    // until let go (after a game, what ended it is no press here).
    virtual void ignoreHeld() {}
};

}  // namespace vdz
