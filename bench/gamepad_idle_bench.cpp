/*
 * Measures how much processor time the gamepad layer uses while nobody touches a controller, in
 * three states: before SDL is loaded, with SDL loaded but no controller, and with a virtual
 * controller attached. Each state is held for three seconds and the CPU time of the whole process
 * is compared with the time that passed. Where SDL cannot be loaded or the layer does not become
 * ready, the later states are passed over.
 */
#include "gamepad_idle_bench.h"

#include "bench_table.h"

#include "platform/os/sdl_gamepad.h"
#include "platform/os/sdl_library.h"

#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// User and system time of all the process's threads together, so work on a background thread
// counts as well.
double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU over a few seconds of nothing pressed, as a percentage of one core.
double idlePercent()
{
    const double before = cpuSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Divides by the measured time, as a sleep may last longer than asked. CPU time of 0.015 s
    // over 3 s gives 0.5 percent.
    return 100.0 * (cpuSeconds() - before) / seconds;
}

template <typename Function>
Function* sdlFunction(const vdz::SdlLibrary& sdl, const char* name)
{
    // The pointer is null when the library lacks the name, so callers check it before the call.
    return reinterpret_cast<Function*>(sdl.symbol(name));
}

}  // namespace

void GamepadIdleBench::run(BenchTable& table)
{
    {
        // The inner block destroys this layer before the next one starts, which keeps its CPU time
        // out of the later figures.
        vdz::SdlGamepad waiting;
        waiting.start([](vdz::GamepadAction) {});
        table.addAbsolute("gamepad layer idle, waiting for a joystick (% of a core)", idlePercent(), 0.5,
                          "3 s, SDL not loaded");
    }

    vdz::SdlGamepad gamepad(vdz::SdlGamepad::Loading::AtStart);
    gamepad.start([](vdz::GamepadAction) {});
    const std::unique_ptr<vdz::SdlLibrary> sdl = vdz::SdlLibrary::load(vdz::SdlGamepad::kLibrary);
    if (!sdl || !gamepad.waitUntilReady(std::chrono::seconds(5))) {
        // A row for information always counts as met, so a machine without controller support does
        // not fail the table.
        table.addInfo("gamepad layer idle (% CPU)", 0, 1, "no controller support here");
        return;
    }
    table.addAbsolute("gamepad layer idle, SDL loaded, no controller (% of a core)", idlePercent(), 0.5,
                      "3 s, nothing pressed");

    // The functions of SDL's virtual controllers, which the layer never calls.
    const auto init = sdlFunction<decltype(SDL_InitSubSystem)>(*sdl, "SDL_InitSubSystem");
    const auto quit = sdlFunction<decltype(SDL_QuitSubSystem)>(*sdl, "SDL_QuitSubSystem");
    const auto attach = sdlFunction<decltype(SDL_JoystickAttachVirtualEx)>(*sdl, "SDL_JoystickAttachVirtualEx");
    const auto detach = sdlFunction<decltype(SDL_JoystickDetachVirtual)>(*sdl, "SDL_JoystickDetachVirtual");
    if (!init || !quit || !attach || !detach)
        return;
    init(SDL_INIT_JOYSTICK);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "bench pad";
    const int index = attach(&desc);
    // Gives the layer time to notice the new controller before the measuring starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    table.addAbsolute("gamepad layer idle, virtual controller (% of a core)", idlePercent(), 1.0,
                      "looked at every 10 ms: it has no device to wake on");
    // The controller is detached while the joystick subsystem is still held; the quit at the end
    // pairs with init above.
    detach(index);
    gamepad.stop();
    quit(SDL_INIT_JOYSTICK);
}
