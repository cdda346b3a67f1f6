#pragma once
// A window that is driven by the test: the player takes its usual windowed paths
// (error screens that wait for the player, message boxes), on a virtual clock,
// while a function decides the devices at every message pump.
#include "kit/Backend.h"
#include "kit/Clock.h"
#include "kit/Kit.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

class ScriptedWindow final : public kit::Backend {
public:
    // Called at every pump with its number (from 1); false closes the window.
    using Script = std::function<bool(int pump, kit::DeviceState& devices)>;
    explicit ScriptedWindow(Script script) : script_(std::move(script)) {}

    bool headless() const override { return false; }
    bool open(const kit::WindowSettings&) override { return true; }
    void close() override {}
    bool pump(kit::DeviceState& devices) override { return script_(++pumps_, devices); }
    void present(const uint32_t*) override {}
    void setTitle(const std::string&) override {}
    void setWindowed(bool) override {}
    void setMagnification(double m) override { magnification_ = m; }
    double magnification() const override { return magnification_; }
    void usableScreenSize(int* w, int* h) const override { *w = 1920, *h = 1040; }
    void setMouseCursorVisible(bool) override {}
    void setMousePos(int, int) override {}
    int messageBox(const std::string&, const std::string&, bool) override { return 1; }

private:
    Script script_;
    int pumps_ = 0;
    double magnification_ = 1.0;
};

// A kit on a scripted window over `gameFolder`, ending after `maxFrames` frames.
inline std::unique_ptr<kit::Kit> scriptedWindowKit(const std::string& gameFolder, int maxFrames,
                                                   ScriptedWindow::Script script) {
    kit::KitOptions o;
    o.gameFolder = gameFolder;
    o.maxFrames = maxFrames;
    return kit::Kit::create(o, std::make_unique<ScriptedWindow>(std::move(script)),
                            std::make_unique<kit::VirtualClock>(o.headlessStartTick));
}

} // namespace testsupport
