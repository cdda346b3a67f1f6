// The window backend on SDL's offscreen ("dummy") video driver, with a virtual
// joypad plugged in and out while the window is open.
#include "kit/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int attachPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(SdlBackend, APadPluggedInWhilePlayingWorksAtOnce) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The offscreen window never has the focus, and without it the pad reads released.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    kit::SdlBackend backend;
    kit::WindowSettings settings;
    settings.softwareRenderer = true;
    ASSERT_TRUE(backend.open(settings)) << SDL_GetError();
    kit::DeviceState d;
    ASSERT_TRUE(backend.pump(d));
    EXPECT_EQ(d.padButtons, 0u);

    const int index = attachPad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    backend.pump(d);
    backend.pump(d);
    EXPECT_EQ(d.padButtons, 2u);  // button 2
    EXPECT_TRUE(d.padLeft);

    // Pulled out: nothing is held any more.
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    backend.pump(d);
    EXPECT_EQ(d.padButtons, 0u);
    EXPECT_FALSE(d.padLeft);
    backend.close();
}

} // namespace
