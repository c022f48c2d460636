#pragma once

class BenchTable;

// The gamepad layer's CPU use while nothing is pressed.
class GamepadIdleBench {
public:
    static void run(BenchTable& table);
};
