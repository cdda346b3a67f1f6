#pragma once
// No window and no devices: input comes from a script, one frame at a time.
#include "kit/Backend.h"
#include "kit/InputScript.h"

#include <cstddef>

namespace kit {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(InputScript script) : script_(std::move(script)) {}
    bool headless() const override { return true; }
    bool open(const WindowSettings&) override { return true; }
    void close() override {}
    bool pump(DeviceState& devices) override;
    void present(const uint32_t*) override {}
    void setTitle(const std::string&) override {}
    void setWindowed(bool) override {}
    void setMagnification(double m) override { magnification_ = m; }
    double magnification() const override { return magnification_; }
    void usableScreenSize(int* w, int* h) const override {
        *w = 1920;
        *h = 1040;
    }
    void setMouseCursorVisible(bool) override {}
    void setMousePos(int, int) override;
    int messageBox(const std::string& title, const std::string& text, bool okCancel) override;
    void beginFrame(int next) override { frame_ = next; }


private:
    InputScript script_;
    size_t next_ = 0;
    int frame_ = 1;
    bool closing_ = false;
    double magnification_ = 1.0;
    // What the script has pressed so far; reported at every pump as a device would.
    DeviceState held_;
};

} // namespace kit
