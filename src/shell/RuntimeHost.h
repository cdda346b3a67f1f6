#pragma once
// The runtime's answers to what system variables ask of the live player: frame
// skipping, the mouse, the clock, the launcher settings. Parts that later
// subsystems own keep the "nothing there" answers until they are wired here.
#include "event/GameHost.h"

namespace shell {

class Runtime;

class RuntimeHost final : public event::GameHost {
public:
    explicit RuntimeHost(Runtime& rt) : rt_(rt) {}

    void applyFrameSkipLevel(int level) override;
    void setMouseCursorVisible(bool visible) override;
    int mouseX() const override;
    int mouseY() const override;
    void moveMouse(int x, int y) override;
    kit::LocalTime localTime() const override;
    bool softwareMode() const override;
    std::string proxyText(int which) const override;
    void setProxyText(int which, std::string_view text) override;
    bool messageWindowOpen() const override;
    bool mainInterpreterRunning() const override;
    int choiceCursorLine() const override;
    int entryVolume(int channel) const override;
    void volumeChanged(int channel) override;
    void frequencyChanged(int channel) override;
    bool hasMap() const override;
    event::MapGeometry mapGeometry() const override;
    int scroll(int axis) const override;
    void setScroll(int axis, int internal) override;

private:
    Runtime& rt_;
};

} // namespace shell
