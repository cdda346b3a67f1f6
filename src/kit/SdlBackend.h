/*
 * Declares the SDL implementation of Backend. The SDL types are only forward-declared, so
 * including this header needs no SDL headers.
 */
#pragma once
// A real window through SDL2: the composed frame is shown through one streaming
// texture, scaled with nearest filtering (magnification, or letterboxed full screen).
#include "kit/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
// The struct tag behind SDL's SDL_GameController typedef.
struct _SDL_GameController;

namespace kit {

class SdlBackend final : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override;
    bool headless() const override { return false; }
    bool open(const WindowSettings& settings) override;
    void close() override;
    bool pump(DeviceState& devices) override;
    void present(const uint32_t* argb) override;
    void setTitle(const std::string& utf8) override;
    void setWindowed(bool windowed) override;
    void setMagnification(double m) override;
    double magnification() const override { return magnification_; }
    void usableScreenSize(int* w, int* h) const override;
    void setMouseCursorVisible(bool visible) override;
    void setMousePos(int x, int y) override;
    int messageBox(const std::string& title, const std::string& text, bool okCancel) override;
    void setTextInput(bool on) override;

private:
    void openController();
    void controllerRemoved(int instanceId);
    void windowResized(int w, int h);
    // Owned handles, created by open and released by close.
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    _SDL_GameController* pad_ = nullptr;
    // Set by a quit or window-close event and never cleared.
    bool closing_ = false;
    // Also decides whether setMagnification resizes the window and whether size changes update
    // magnification_.
    bool windowed_ = true;
    // Always greater than 0: open and setMagnification reject other values.
    double magnification_ = 1.0;
    int wheel_ = 0;
    // Mirrors whether SDL text input is started.
    bool textInput_ = false;
};

} // namespace kit
