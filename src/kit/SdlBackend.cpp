/*
 * Drives one SDL2 window that shows a fixed 640 x 480 ARGB frame and turns SDL's input into a
 * DeviceState. open initialises the video, controller and event subsystems, then creates a window
 * sized by the magnification, a renderer with a software fallback and one streaming texture; close
 * releases them in reverse order. Each frame, pump drains the event queue and then samples the
 * keyboard, mouse buttons and the one held controller, and present uploads the caller's pixels and
 * draws them letterboxed. windowed_ and magnification_ follow the window, so resizing a windowed
 * window changes the magnification that is reported.
 */
#include "kit/SdlBackend.h"

#include "kit/KeyCodes.h"
#include "kit/WindowIcon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kit {

namespace {

// The name the desktop knows the player by (X11 window class, Wayland app id),
// matching its installed Game.desktop. A user's own setting wins.
constexpr const char* kAppId = "Game";

// open calls this before SDL_Init, so the class and app names are set before any window exists.
void nameTheApplication() {
    for (const char* var : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) setenv(var, kAppId, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, kAppId);
}

// Decodes the embedded PNG through SDL_image; passing 1 to IMG_Load_RW makes it close the RWops,
// so only the surface is freed here. If the memory stream or the decode fails, the window keeps
// its default icon.
void setIcon(SDL_Window* window) {
    SDL_RWops* rw = SDL_RWFromConstMem(kWindowIconPng, (int)kWindowIconPngSize);
    if (SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace

// close nulls every handle it releases, so running it again after an explicit close does nothing.
SdlBackend::~SdlBackend() { close(); }

// Returns false at the first step that fails; whatever was created before that stays for close and
// the destructor to release. A magnification of 0 or less becomes 1.0, and 1.5 gives a window of
// lround(960) x lround(720).
bool SdlBackend::open(const WindowSettings& s) {
    nameTheApplication();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return false;
    // Set before the texture is created, because SDL chooses a texture's scale mode when it
    // creates it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    windowed_ = s.windowed;
    magnification_ = s.magnification > 0 ? s.magnification : 1.0;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (!windowed_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               (int)std::lround(640 * magnification_), (int)std::lround(480 * magnification_), flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    setIcon(window_);
    // A hardware-accelerated renderer unless software was asked for; when that fails, the software
    // renderer is tried once more before giving up.
    renderer_ = SDL_CreateRenderer(window_, -1, s.softwareRenderer ? SDL_RENDERER_SOFTWARE : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    // The 640 x 480 picture keeps its shape in any window or screen: scaled to fit
    // with black bars, by whole multiples when asked.
    SDL_RenderSetLogicalSize(renderer_, 640, 480);
    SDL_RenderSetIntegerScale(renderer_, s.integerScale ? SDL_TRUE : SDL_FALSE);
    // Matches the logical size exactly, so present can upload a whole frame with a pitch of 640 *
    // 4 bytes.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
    if (!texture_) return false;
    openController();
    // The input method takes keys only while a text entry is open.
    SDL_StopTextInput();
    // textInput_ mirrors SDL's state, which lets setTextInput skip calls that would change
    // nothing.
    textInput_ = false;
    return true;
}

// Does nothing before open, and nothing when the requested state is already the current one.
void SdlBackend::setTextInput(bool on) {
    if (!window_ || on == textInput_) return;
    textInput_ = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// Releases the controller, texture, renderer and then the window. The subsystems are shut down
// only when a window was held.
void SdlBackend::close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
}

// Takes the first joystick index that SDL reports as a game controller and that opens
// successfully. It returns at once while a pad is held, so a newly plugged device never replaces
// the pad in use.
void SdlBackend::openController() {
    if (pad_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i))) return;
    }
}

// The removal event carries an instance id, not a device index, so it is compared through the held
// pad's joystick. Removal of any other device is ignored.
void SdlBackend::controllerRemoved(int instanceId) {
    // Another pad taking over when the one in use goes away.
    if (!pad_ || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) != instanceId) return;
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    openController();
}

// Returns false once a quit or window-close event has been seen. closing_ is never cleared, so
// every later call also returns false. wheel, typed and keyPresses only accumulate here and are
// left for the caller to clear, while keys, mouseButtons and the pad fields are rewritten on each
// call.
bool SdlBackend::pump(DeviceState& d) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closing_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) d.active = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.active = false;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing_ = true;
                // In fullscreen, size changes are ignored so the desktop size cannot overwrite the
                // windowed magnification.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && windowed_) windowResized(e.window.data1, e.window.data2);
                break;
            // A flipped wheel is negated, so a positive value always means the same physical
            // direction.
            case SDL_MOUSEWHEEL: d.wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y; break;
            case SDL_MOUSEMOTION: d.mouseX = e.motion.x; d.mouseY = e.motion.y; break;
            case SDL_TEXTINPUT:
                // Committed text ends the composition.
                d.typed += e.text.text;
                d.composition.clear();
                break;
            case SDL_TEXTEDITING: d.composition = e.edit.text; break;
            case SDL_KEYDOWN:
                // While the input method composes, the keys are its own.
                if (!d.composition.empty()) break;
                // Only scancodes that the key table maps to a nonzero code are queued.
                if (int code = key::fromSdlScancode(e.key.keysym.scancode)) d.keyPresses.push_back((uint8_t)code);
                break;
            case SDL_CONTROLLERDEVICEADDED: openController(); break;
            case SDL_CONTROLLERDEVICEREMOVED: controllerRemoved(e.cdevice.which); break;
            default: break;
        }
    }
    // Keyboard: the state of every key, by scan code.
    int n = 0;
    const Uint8* ks = SDL_GetKeyboardState(&n);
    // keys is indexed by the kit's key code, not by SDL scancode; it is cleared first so that
    // released keys read 0.
    d.keys.fill(0);
    for (int sc = 0; sc < n; ++sc)
        if (ks[sc])
            if (int code = key::fromSdlScancode(sc)) d.keys[code] = 1;
    // Mouse buttons (the position comes from motion events, already in back-buffer pixels).
    Uint32 mb = SDL_GetMouseState(nullptr, nullptr);
    // Bit 0 is left, bit 1 right, bit 2 middle; left and middle held together give 5.
    d.mouseButtons = ((mb & SDL_BUTTON_LMASK) ? 1 : 0) | ((mb & SDL_BUTTON_RMASK) ? 2 : 0) |
                     ((mb & SDL_BUTTON_MMASK) ? 4 : 0);
    // Joypad: d-pad or left stick for the directions, fifteen buttons.
    d.padUp = d.padDown = d.padLeft = d.padRight = false;
    d.padButtons = 0;
    if (pad_) {
        auto btn = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
        const int lx = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
        const int ly = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY);
        // SDL stick axes run from -32768 to 32767, so a direction counts only past roughly half
        // deflection. The triggers (0 to 32767) use the same threshold to act as buttons.
        constexpr int dead = 16000;
        d.padUp = btn(SDL_CONTROLLER_BUTTON_DPAD_UP) || ly < -dead;
        d.padDown = btn(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ly > dead;
        d.padLeft = btn(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || lx < -dead;
        d.padRight = btn(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || lx > dead;
        // Index i becomes bit i of padButtons: A is bit 0, Start bit 7, the triggers bits 10 and
        // 11, Paddle1 bit 14. A and Start held together give 1 | 128 = 129.
        const bool buttons[15] = {
            btn(SDL_CONTROLLER_BUTTON_A),         btn(SDL_CONTROLLER_BUTTON_B),
            btn(SDL_CONTROLLER_BUTTON_X),         btn(SDL_CONTROLLER_BUTTON_Y),
            btn(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), btn(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
            btn(SDL_CONTROLLER_BUTTON_BACK),      btn(SDL_CONTROLLER_BUTTON_START),
            btn(SDL_CONTROLLER_BUTTON_LEFTSTICK), btn(SDL_CONTROLLER_BUTTON_RIGHTSTICK),
            SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > dead,
            SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > dead,
            btn(SDL_CONTROLLER_BUTTON_GUIDE),     btn(SDL_CONTROLLER_BUTTON_MISC1),
            btn(SDL_CONTROLLER_BUTTON_PADDLE1),
        };
        for (int i = 0; i < 15; ++i)
            if (buttons[i]) d.padButtons |= 1u << i;
    }
    return !closing_;
}

// argb must hold 640 * 480 pixels. Clearing to black paints the bars, and null rectangles stretch
// the texture over the logical area.
void SdlBackend::present(const uint32_t* argb) {
    if (!renderer_) return;
    SDL_UpdateTexture(texture_, nullptr, argb, 640 * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::setTitle(const std::string& utf8) {
    if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

void SdlBackend::setWindowed(bool windowed) {
    windowed_ = windowed;
    // windowed_ is stored even before open, and it decides whether setMagnification resizes the
    // window and whether size changes are tracked.
    if (window_) SDL_SetWindowFullscreen(window_, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A value of 0 or less is ignored. In fullscreen the value is only stored; in a window, 2.0 gives
// 1280 x 960.
void SdlBackend::setMagnification(double m) {
    if (m <= 0) return;
    magnification_ = m;
    if (window_ && windowed_) SDL_SetWindowSize(window_, (int)std::lround(640 * m), (int)std::lround(480 * m));
}

// Keeps the whole 640 x 480 picture visible: a 1000 x 600 window gives min(1.5625, 1.25) = 1.25.
void SdlBackend::windowResized(int w, int h) {
    // A window the user resized shows the picture at the scale that fits it.
    if (w > 0 && h > 0) magnification_ = std::min(w / 640.0, h / 480.0);
}

// r starts as 1024 x 768 and display 0 is used when the window's display index is an error. The
// window's border sizes are subtracted, so the result is the client area a window could have; the
// borders count as 0 without a window.
void SdlBackend::usableScreenSize(int* w, int* h) const {
    SDL_Rect r{0, 0, 1024, 768};
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_) SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    *w = r.w - left - right;
    *h = r.h - top - bottom;
}

void SdlBackend::setMouseCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// x and y are back-buffer pixels: in a 1280 x 960 window without bars, (100, 50) goes to (200,
// 100).
void SdlBackend::setMousePos(int x, int y) {
    if (!window_ || !renderer_) return;
    // Back-buffer pixels to window coordinates, through the scale and the black bars.
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer_, (float)x, (float)y, &wx, &wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
}

// With okCancel false, only OK is shown. Any outcome other than the second button, including
// failure to show the box, gives 1.
int SdlBackend::messageBox(const std::string& title, const std::string& text, bool okCancel) {
    SDL_MessageBoxButtonData buttons[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "キャンセル"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window_;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = okCancel ? 2 : 1;
    data.buttons = buttons;
    int pressed = 1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return 1;
    return pressed == 2 ? 2 : 1;
}

} // namespace kit
