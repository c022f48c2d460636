/*
 * Attaches a virtual joystick to SDL and works its buttons and axes from test code. The
 * constructor waits until SDL has the pad open as a game controller, and unplug() or the
 * destructor detaches it. Timed inputs wait in Qt's event loop, so timers and events still run.
 */
#pragma once

#include <QTest>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "catalog_fixture.h"

namespace vdz::test {

// A game controller that exists only in SDL; its vendor and product make
// the family SDL reports for it.
class VirtualPad {
public:
    explicit VirtualPad(Uint16 vendor = 0, Uint16 product = 0, const char* name = "virtual pad")
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        // Kept because the device index can shift as other devices come and go, while the instance
        // id stays.
        id_ = SDL_JoystickInstanceID(joystick_);
        // Until the layer has taken it up as a game controller.
        EXPECT_TRUE(CatalogFixture::eventually([&] { return SDL_GameControllerFromInstanceID(id_) != nullptr; }));
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void hold(SDL_GameControllerButton button) { SDL_JoystickSetVirtualButton(joystick_, button, 1); }
    void release(SDL_GameControllerButton button) { SDL_JoystickSetVirtualButton(joystick_, button, 0); }
    void press(SDL_GameControllerButton button)
    {
        hold(button);
        // The layer sees the button down before it goes up again.
        QTest::qWait(40);
        release(button);
        // Without this wait, a second press() could push the button down again before the release
        // is noticed.
        QTest::qWait(40);
    }
    void axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void pull(SDL_GameControllerAxis trigger)
    {
        axis(trigger, 32767);
        QTest::qWait(40);
        axis(trigger, 0);
        QTest::qWait(40);
    }
    // SDL's y axis grows downwards: -32768 is fully up, and the value holds until set again.
    void stick(Sint16 y) { axis(SDL_CONTROLLER_AXIS_LEFTY, y); }
    void unplug()
    {
        // Null after the first call, so the destructor does nothing once a test has unplugged the
        // pad.
        if (!joystick_)
            return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_)
                SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

}  // namespace vdz::test
