#include "platform/os/sdl_gamepad.h"

#include "platform/os/joystick_devices.h"
#include "platform/os/sdl_library.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace vdz {

namespace {

// The stick counts as pushed past half way and as let go below a quarter.
constexpr int kStickPressed = 16384;
constexpr int kStickReleased = 8192;
// How often a controller without an event device of its own is looked at.
constexpr std::chrono::milliseconds kVirtualPoll{10};
constexpr std::chrono::milliseconds kIdleLook{1000};
// SDL notices a device some time after it appears in /dev/input (udev, then
// permissions): look again a few times after a change there.
constexpr std::array<std::chrono::milliseconds, 5> kRescans{
    std::chrono::milliseconds(0), std::chrono::milliseconds(100), std::chrono::milliseconds(500),
    std::chrono::milliseconds(1000), std::chrono::milliseconds(3500)};
// A trigger counts as pulled past half way and as let go below a quarter.
constexpr int kTriggerPressed = 16384;
constexpr int kTriggerReleased = 8192;
constexpr int kNoDevice = -1;    // nothing of its own to wait on: looked at often
constexpr int kDeviceGone = -2;  // its device went; SDL tells of the removal soon
constexpr std::chrono::milliseconds kLeaveHold{Gamepad::kLeaveHoldMilliseconds};

void drain(int fd)
{
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

// The buttons that act once, when pressed: all but the D-pad.
std::optional<GamepadAction> pressAction(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadAction::PageUp;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadAction::PageDown;
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadAction::Accept;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadAction::Cancel;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadAction::Find;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadAction::Favourite;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return GamepadAction::Guide;
    default:
        return std::nullopt;
    }
}

}  // namespace

struct SdlGamepad::Controller {
    SDL_GameController* handle = nullptr;
    int fd = kNoDevice;  // our own reader of its device, to wake on
    bool dpadUp = false;
    bool dpadDown = false;
    int stick = 0;  // -1 up, 1 down
    bool back = false;
    bool start = false;
    // Pulled past half way; they act once, when pulled, so one held over
    // ignoreHeld() acts again only once let go and pulled anew.
    bool triggers[2] = {false, false};                      // left, right
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> ignored{};  // held at ignoreHeld(), until let go
};

namespace {

GamepadFamily familyOf(SDL_GameControllerType type)
{
    switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE:
        return GamepadFamily::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
        return GamepadFamily::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
        return GamepadFamily::Nintendo;
    default:
        return GamepadFamily::Other;
    }
}

}  // namespace

SdlGamepad::SdlGamepad(Loading loading, std::string library, std::filesystem::path classInput)
    : loading_(loading), library_(std::move(library)), classInput_(std::move(classInput))
{
}

SdlGamepad::~SdlGamepad()
{
    stop();
}

void SdlGamepad::start(Handler handler)
{
    if (thread_.joinable())
        return;
    handler_ = std::move(handler);
    stopping_ = false;
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

void SdlGamepad::ignoreHeld()
{
    if (!thread_.joinable())
        return;
    ignoreRequested_ = true;
    const std::uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
        // Taken up at the next wake all the same.
    }
}

void SdlGamepad::takeIgnoreRequest()
{
    if (!ignoreRequested_.exchange(false))
        return;
    for (auto& [instance, controller] : controllers_) {
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
            if (sdl_->GameControllerGetButton(controller->handle, static_cast<SDL_GameControllerButton>(button)))
                controller->ignored[static_cast<std::size_t>(button)] = true;
        }
    }
    if (held_ != Direction::None)
        directionIgnored_ = true;
    if (chordSince_) {
        leaveDone_ = true;
        stopDone_ = true;
    }
}

void SdlGamepad::stop()
{
    if (!thread_.joinable())
        return;
    stopping_ = true;
    const std::uint64_t one = 1;
    if (::write(wakeFd_, &one, sizeof one) < 0) {
        // The thread still sees stopping_ within one wait.
    }
    thread_.join();
    ::close(wakeFd_);
    wakeFd_ = -1;
}

bool SdlGamepad::waitUntilReady(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    readyChanged_.wait_for(lock, timeout, [this] { return ready_.has_value(); });
    return ready_.value_or(false);
}

void SdlGamepad::run()
{
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO;
    if (inotifyFd_ >= 0 && ::inotify_add_watch(inotifyFd_, "/dev/input", kChanges) < 0) {
        ::close(inotifyFd_);
        inotifyFd_ = -1;
    }

    // Nothing of SDL until a controller can be there: the kernel's input
    // devices are looked at after each change in /dev/input, and once a second.
    bool up = false;
    while (!stopping_) {
        if (loading_ == Loading::AtStart || JoystickDevices::present(classInput_)) {
            up = loadSdl();
            break;
        }
        std::erase_if(rescans_, [now = Clock::now()](Clock::time_point at) { return at <= now; });
        wait();
    }
    {
        std::lock_guard lock(mutex_);
        ready_ = up;
    }
    readyChanged_.notify_all();

    while (up && !stopping_) {
        handleEvents();
        takeIgnoreRequest();
        const Clock::time_point now = Clock::now();
        if (chordSince_ && !leaveDone_ && now >= *chordSince_ + kLeaveHold) {
            leaveDone_ = true;
            deliver(GamepadAction::Leave);
        }
        if (chordSince_ && !stopDone_ && now >= *chordSince_ + kStopChordHold) {
            stopDone_ = true;
            deliver(GamepadAction::StopGame);
        }
        if (held_ != Direction::None && !directionIgnored_ && now >= nextRepeat_) {
            deliver(held_ == Direction::Up ? GamepadAction::Up : GamepadAction::Down);
            nextRepeat_ = std::max(nextRepeat_ + kRepeatInterval, now);
        }
        std::erase_if(rescans_, [&](Clock::time_point at) { return at <= now; });
        wait();
    }

    for (auto& [instance, controller] : controllers_) {
        if (controller->fd >= 0)
            ::close(controller->fd);
        sdl_->GameControllerClose(controller->handle);
    }
    controllers_.clear();
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
    inotifyFd_ = -1;
    rescans_.clear();
    finish();
}

bool SdlGamepad::loadSdl()
{
    // Missing, it is missing silently: the catalog works without a gamepad.
    sdl_ = SdlLibrary::load(library_);
    if (!sdl_)
        return false;
    // Ours are the program's signals; which window is active is ours to judge;
    // A, B, X, Y by their place on the pad (south, east, west, north).
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    sdl_->SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (sdl_->InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        return true;
    finish();
    return false;
}

void SdlGamepad::finish()
{
    if (!sdl_)
        return;
    // SDL is ours alone in this program: all of it goes, its hints and this
    // thread's own storage too.
    sdl_->Quit();
    sdl_->TLSCleanup();
    sdl_.reset();
}

void SdlGamepad::handleEvents()
{
    SDL_Event event;
    while (sdl_->PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto found = controllers_.find(event.cbutton.which);
            if (found == controllers_.end())
                break;
            Controller& controller = *found->second;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                bool& ignored = controller.ignored[event.cbutton.button];
                if (!down)
                    ignored = false;
                else if (ignored)
                    break;  // went down again without being seen up: still the same hold
            }
            switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                controller.dpadUp = down;
                directionChanged();
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                controller.dpadDown = down;
                directionChanged();
                break;
            case SDL_CONTROLLER_BUTTON_BACK:
                controller.back = down;
                chordChanged();
                break;
            case SDL_CONTROLLER_BUTTON_START:
                controller.start = down;
                // Start with Back held is the leave chord, not Start.
                if (down && !controller.back)
                    deliver(GamepadAction::Options);
                chordChanged();
                break;
            default:
                // The other buttons act once, when pressed.
                if (const std::optional<GamepadAction> action = pressAction(event.cbutton.button); action && down)
                    deliver(*action);
                break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = controllers_.find(event.caxis.which);
            if (found == controllers_.end())
                break;
            Controller& controller = *found->second;
            const int value = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT
                || event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                const bool left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
                bool& pulled = controller.triggers[left ? 0 : 1];
                if (!pulled && value >= kTriggerPressed) {
                    pulled = true;
                    deliver(left ? GamepadAction::First : GamepadAction::Last);
                } else if (pulled && value < kTriggerReleased) {
                    pulled = false;
                }
                break;
            }
            if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                break;
            const int before = controller.stick;
            if (value <= -kStickPressed)
                controller.stick = -1;
            else if (value >= kStickPressed)
                controller.stick = 1;
            else if (std::abs(value) < kStickReleased)
                controller.stick = 0;
            if (controller.stick != before)
                directionChanged();
            break;
        }
        default:
            break;
        }
    }
}

void SdlGamepad::openController(int deviceIndex)
{
    SDL_GameController* handle = sdl_->GameControllerOpen(deviceIndex);
    if (!handle)
        return;
    const int instance = sdl_->JoystickInstanceID(sdl_->GameControllerGetJoystick(handle));
    if (controllers_.count(instance)) {
        sdl_->GameControllerClose(handle);
        return;
    }
    auto controller = std::make_unique<Controller>();
    controller->handle = handle;
    // Each reader of an input device gets every event: one of our own wakes
    // us when the controller has something to say.
    const char* path = sdl_->JoystickPath ? sdl_->JoystickPath(sdl_->GameControllerGetJoystick(handle)) : nullptr;
    if (path && std::string_view(path).starts_with("/dev/"))
        controller->fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (controller->fd < 0)
        controller->fd = kNoDevice;
    controllers_[instance] = std::move(controller);
    familyChanged();
}

void SdlGamepad::closeController(int instance)
{
    const auto found = controllers_.find(instance);
    if (found == controllers_.end())
        return;
    if (found->second->fd >= 0)
        ::close(found->second->fd);
    sdl_->GameControllerClose(found->second->handle);
    controllers_.erase(found);
    // A pulled controller lets go of what it held.
    directionChanged();
    chordChanged();
    familyChanged();
}

void SdlGamepad::familyChanged()
{
    // The first controller connected (SDL's instance ids only grow).
    GamepadFamily family = GamepadFamily::None;
    if (!controllers_.empty()) {
        SDL_GameController* first = controllers_.begin()->second->handle;
        family = sdl_->GameControllerGetType ? familyOf(sdl_->GameControllerGetType(first)) : GamepadFamily::Other;
    }
    if (family == family_)
        return;
    family_ = family;
    if (familyHandler_)
        familyHandler_(family);
}

void SdlGamepad::directionChanged()
{
    bool up = false;
    bool down = false;
    for (const auto& [instance, controller] : controllers_) {
        up = up || controller->dpadUp || controller->stick < 0;
        down = down || controller->dpadDown || controller->stick > 0;
    }
    const Direction now = up == down ? Direction::None : up ? Direction::Up : Direction::Down;
    if (now == held_)
        return;
    held_ = now;
    if (now == Direction::None) {
        directionIgnored_ = false;
        return;
    }
    if (directionIgnored_)
        return;
    deliver(now == Direction::Up ? GamepadAction::Up : GamepadAction::Down);
    nextRepeat_ = Clock::now() + kRepeatDelay;
}

void SdlGamepad::chordChanged()
{
    bool both = false;
    for (const auto& [instance, controller] : controllers_)
        both = both || (controller->back && controller->start);
    if (!both) {
        chordSince_.reset();
        leaveDone_ = false;
        stopDone_ = false;
    } else if (!chordSince_) {
        chordSince_ = Clock::now();
    }
}

void SdlGamepad::wait()
{
    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
    if (inotifyFd_ >= 0)
        fds.push_back({inotifyFd_, POLLIN, 0});
    bool lookOften = false;
    std::vector<Controller*> watched;
    for (const auto& [instance, controller] : controllers_) {
        if (controller->fd >= 0) {
            fds.push_back({controller->fd, POLLIN, 0});
            watched.push_back(controller.get());
        } else if (controller->fd == kNoDevice) {
            lookOften = true;
        }
    }

    // Once a second at least: SDL's own look for new devices where it has
    // no notifications, and virtual controllers, which wake nothing.
    const Clock::time_point now = Clock::now();
    Clock::time_point until = now + kIdleLook;
    auto sooner = [&](Clock::time_point at) { until = std::min(until, at); };
    if (lookOften)
        sooner(now + kVirtualPoll);
    if (held_ != Direction::None && !directionIgnored_)
        sooner(nextRepeat_);
    if (chordSince_ && !leaveDone_)
        sooner(*chordSince_ + kLeaveHold);
    if (chordSince_ && !stopDone_)
        sooner(*chordSince_ + kStopChordHold);
    for (const Clock::time_point at : rescans_)
        sooner(at);
    const int timeout =
        static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));

    if (::poll(fds.data(), fds.size(), timeout) <= 0)
        return;
    if (fds[0].revents & POLLIN)
        drain(wakeFd_);
    std::size_t next = 1;
    if (inotifyFd_ >= 0) {
        if (fds[next].revents & POLLIN) {
            drain(inotifyFd_);
            const Clock::time_point changed = Clock::now();
            rescans_.clear();
            for (const auto after : kRescans)
                rescans_.push_back(changed + after);
        }
        ++next;
    }
    for (Controller* controller : watched) {
        const short revents = fds[next++].revents;
        if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
            ::close(controller->fd);
            controller->fd = kDeviceGone;
        } else if (revents & POLLIN) {
            drain(controller->fd);
        }
    }
}

}  // namespace vdz
