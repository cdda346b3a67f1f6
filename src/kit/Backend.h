#pragma once
// What differs between a real window and a headless run: presenting frames,
// collecting device input, window settings and message boxes. Drawing, fonts
// and files are the same code for both.
#include "kit/DeviceState.h"

#include <string>

namespace kit {

struct WindowSettings {
    std::string titleUtf8;
    bool windowed = true;
    bool softwareRenderer = false;
    double magnification = 1.0;
    bool integerScale = false;  // show the picture at whole multiples only (letterboxed)
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool headless() const = 0;
    virtual bool open(const WindowSettings& settings) = 0;  // false: the kit cannot start
    virtual void close() = 0;
    // Collects window events into the device state. False once the window is being closed.
    virtual bool pump(DeviceState& devices) = 0;
    virtual void present(const uint32_t* argb640x480) = 0;
    virtual void setTitle(const std::string& utf8) = 0;
    virtual void setWindowed(bool windowed) = 0;
    // Window size 640 x 480 times m; in full screen the picture is always scaled to fit.
    virtual void setMagnification(double m) = 0;
    virtual double magnification() const = 0;
    virtual void usableScreenSize(int* w, int* h) const = 0;
    virtual void setMouseCursorVisible(bool visible) = 0;
    virtual void setMousePos(int x, int y) = 0;
    // Text input through the input method on or off (a text entry is open).
    virtual void setTextInput(bool on) {}
    // The program finished a frame; `next` is the frame the next pump belongs to (from 1).
    virtual void beginFrame(int next) {}
    // 1 for OK, 2 for Cancel.
    virtual int messageBox(const std::string& titleUtf8, const std::string& textUtf8, bool okCancel) = 0;
};

} // namespace kit
