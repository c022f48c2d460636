#pragma once

#include <functional>

namespace vdz {

// What a gamepad asks of the catalog. Held directions come again and again,
// as held keys repeat. First and Last are the triggers, Guide the Home
// button, and Leave is Back and Start held together for kLeaveHold.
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
    Leave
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

    virtual ~Gamepad();
    // Begins delivering actions to `handler`, until stop().
    virtual void start(Handler handler) = 0;
    // No action comes once this returns.
    virtual void stop() = 0;
    // Told, on the layer's thread, the family of the first controller
    // connected whenever a controller comes or goes. Set before start().
    virtual void watchFamily(FamilyHandler handler) { (void)handler; }
    // Every button and direction held now acts no more until it is let go
    // (a game that has just ended was ended with them).
    virtual void ignoreHeld() {}
};

}  // namespace vdz
