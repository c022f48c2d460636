#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace vdz {

// SDL 2, loaded at run time with just the functions the gamepad layer calls:
// the program does not link it, so a catalog used without a controller never
// maps its libraries (sound, video, codecs), and runs where it is missing.
class SdlLibrary {
    struct Opened {
        void* handle;
    };

public:
    // Null when the library or one of the functions it must have is missing.
    static std::unique_ptr<SdlLibrary> load(const std::string& name);
    explicit SdlLibrary(Opened opened) : handle_(opened.handle) {}
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    // Any other function of the library, null when it has none of that name.
    void* symbol(const char* name) const;

    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_Quit) Quit = nullptr;
    decltype(&::SDL_TLSCleanup) TLSCleanup = nullptr;
    decltype(&::SDL_PollEvent) PollEvent = nullptr;
    decltype(&::SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&::SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&::SDL_GameControllerGetButton) GameControllerGetButton = nullptr;
    decltype(&::SDL_JoystickInstanceID) JoystickInstanceID = nullptr;
    // Since SDL 2.24; without it every controller is looked at often.
    decltype(&::SDL_JoystickPath) JoystickPath = nullptr;
    // Since SDL 2.0.12; without it every controller counts as of no known family.
    decltype(&::SDL_GameControllerGetType) GameControllerGetType = nullptr;

private:
    void* handle_;
};

}  // namespace vdz
