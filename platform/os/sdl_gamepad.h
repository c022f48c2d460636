#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/gamepad.h"

namespace vdz {

class SdlLibrary;

// Game controllers through SDL 2's game-controller API, on a thread of its
// own that sleeps while nothing happens: it wakes when an opened controller's
// event device has input, when /dev/input changes, or when a held direction
// is due to repeat. A controller without an event device of its own (a
// virtual one) is looked at every few milliseconds instead. SDL is loaded
// only once an input device is a joystick; without it nothing comes.
class SdlGamepad final : public Gamepad {
public:
    // A held direction repeats after kRepeatDelay, then every kRepeatInterval.
    static constexpr std::chrono::milliseconds kRepeatDelay{500};
    static constexpr std::chrono::milliseconds kRepeatInterval{33};

    // When SDL is loaded: once a joystick is plugged in, or at the start
    // (for SDL's virtual controllers, which no device shows).
    enum class Loading { OnJoystick, AtStart };

    static constexpr const char* kLibrary = "libSDL2-2.0.so.0";

    // `classInput`: the kernel's list of input devices, looked at for a joystick.
    explicit SdlGamepad(Loading loading = Loading::OnJoystick, std::string library = kLibrary,
                        std::filesystem::path classInput = "/sys/class/input");
    ~SdlGamepad() override;

    void start(Handler handler) override;
    void stop() override;
    void watchFamily(FamilyHandler handler) override { familyHandler_ = std::move(handler); }
    void ignoreHeld() override;

    // The controller support is up (or found missing): true once it is up.
    // With no joystick yet it stays waiting.
    bool waitUntilReady(std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;
    enum class Direction { None, Up, Down };
    struct Controller;

    void run();
    bool loadSdl();
    void finish();
    void handleEvents();
    void openController(int deviceIndex);
    void closeController(int instance);
    void directionChanged();
    void chordChanged();
    void familyChanged();
    // What is held at ignoreHeld() acts no more until let go.
    void takeIgnoreRequest();
    void deliver(GamepadAction action) const { handler_(action); }
    void wait();

    const Loading loading_;
    const std::string library_;
    const std::filesystem::path classInput_;
    std::unique_ptr<SdlLibrary> sdl_;
    Handler handler_;
    FamilyHandler familyHandler_;
    GamepadFamily family_ = GamepadFamily::None;
    std::atomic<bool> ignoreRequested_ = false;
    std::thread thread_;
    std::atomic<bool> stopping_ = false;
    int wakeFd_ = -1;  // eventfd: stop() wakes the thread
    int inotifyFd_ = -1;

    std::mutex mutex_;
    std::condition_variable readyChanged_;
    std::optional<bool> ready_;

    std::map<int, std::unique_ptr<Controller>> controllers_;  // by SDL instance id
    Direction held_ = Direction::None;
    Clock::time_point nextRepeat_;
    bool directionIgnored_ = false;                // held at ignoreHeld(), until let go
    std::optional<Clock::time_point> chordSince_;  // Back and Start down together since
    bool leaveDone_ = false;                       // Leave given this hold
    bool stopDone_ = false;                        // StopGame given this hold
    std::vector<Clock::time_point> rescans_;       // looks after a change in /dev/input
};

}  // namespace vdz
