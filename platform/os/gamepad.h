#pragma once

#include <functional>

namespace vdz {

// What a gamepad asks of the catalog. Held directions come again and again,
// as held keys repeat.
enum class GamepadAction { Up, Down, PageUp, PageDown, Accept, Cancel, Options, Find, Favourite };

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
};

}  // namespace vdz
