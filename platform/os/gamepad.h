#pragma once

#include <chrono>
#include <functional>

namespace vdz {

// What a gamepad asks of the catalog. Held directions come again and again,
// as held keys repeat.
// StopGame comes once when Back and Start have been held together for
// kStopChordHold, whatever window is active.
enum class GamepadAction { Up, Down, PageUp, PageDown, Accept, Cancel, Options, Find, Favourite, StopGame };

// Game controllers, found when plugged in and forgotten when pulled. Actions
// come on a thread of the layer's own; without controller support nothing comes.
class Gamepad {
public:
    using Handler = std::function<void(GamepadAction)>;

    virtual ~Gamepad();
    // Begins delivering actions to `handler`, until stop().
    virtual void start(Handler handler) = 0;
    // No action comes once this returns.
    virtual void stop() = 0;
    // What is held down now acts no more until it is let go (after a game,
    // the button that ended it is no press here).
    virtual void ignoreHeld() {}

    static constexpr std::chrono::milliseconds kStopChordHold{1500};
};

}  // namespace vdz
