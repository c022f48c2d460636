/*
 * Opens SDL with dlopen and fills a table of function pointers, one dlsym lookup for each, so that
 * callers reach the library through the returned object. A missing library or required function
 * gives null instead of an object; the two looked up last may stay null and must be tested before
 * use. The object holds the dlopen handle and gives it back when destroyed.
 */
#include "platform/os/sdl_library.h"

#include <dlfcn.h>

namespace vdz {

namespace {

template <typename Function>
bool find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    return function != nullptr;
}

}  // namespace

std::unique_ptr<SdlLibrary> SdlLibrary::load(const std::string& name)
{
    // Never unmapped: SDL and the libraries it brings may leave thread-local
    // storage and exit handlers behind that must outlive a dlclose.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return nullptr;
    auto sdl = std::make_unique<SdlLibrary>(Opened{handle});
    const bool whole = find(handle, "SDL_SetHint", sdl->SetHint)
        && find(handle, "SDL_InitSubSystem", sdl->InitSubSystem) && find(handle, "SDL_Quit", sdl->Quit)
        && find(handle, "SDL_TLSCleanup", sdl->TLSCleanup) && find(handle, "SDL_PollEvent", sdl->PollEvent)
        && find(handle, "SDL_GameControllerOpen", sdl->GameControllerOpen)
        && find(handle, "SDL_GameControllerClose", sdl->GameControllerClose)
        && find(handle, "SDL_GameControllerGetJoystick", sdl->GameControllerGetJoystick)
        && find(handle, "SDL_GameControllerGetButton", sdl->GameControllerGetButton)
        && find(handle, "SDL_JoystickInstanceID", sdl->JoystickInstanceID);
    // The chain stops at the first name not found; leaving here destroys sdl, whose destructor
    // gives the handle back.
    if (!whole)
        return nullptr;
    find(handle, "SDL_JoystickPath", sdl->JoystickPath);
    find(handle, "SDL_GameControllerGetType", sdl->GameControllerGetType);
    return sdl;
}

SdlLibrary::~SdlLibrary()
{
    ::dlclose(handle_);
}

void* SdlLibrary::symbol(const char* name) const
{
    return ::dlsym(handle_, name);
}

}  // namespace vdz
