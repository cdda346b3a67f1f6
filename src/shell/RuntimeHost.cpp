#include "shell/RuntimeHost.h"

#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

void RuntimeHost::applyFrameSkipLevel(int level) { rt_.setFrameSkipLevel(level); }

void RuntimeHost::setMouseCursorVisible(bool visible) { rt_.kit.setMouseCursorVisible(visible); }

int RuntimeHost::mouseX() const { return rt_.input.mouseX; }
int RuntimeHost::mouseY() const { return rt_.input.mouseY; }

void RuntimeHost::moveMouse(int x, int y) {
    // The kit places the pointer in back-buffer pixels and scales them onto the
    // window itself, whatever its size; x and y are game pixels, as the reading
    // gives them (half the screen's in 16-pixel games).
    const double m = rt_.kit.windowMagnification();
    rt_.kit.setMousePos(core::InputState::devicePosition(x, rt_.session.tileSize, m),
                        core::InputState::devicePosition(y, rt_.session.tileSize, m));
    rt_.input.mouseX = x;
    rt_.input.mouseY = y;
}

kit::LocalTime RuntimeHost::localTime() const { return rt_.kit.localTime(); }

bool RuntimeHost::softwareMode() const { return rt_.launcher.softModeFlag == 1; }

std::string RuntimeHost::proxyText(int which) const {
    return which == 0 ? rt_.launcher.proxy : rt_.launcher.proxyPort;
}

void RuntimeHost::setProxyText(int which, std::string_view text) {
    // Game.ini holds one value per line: a line break would end the value and
    // start a setting of its own, so the text ends there.
    text = text.substr(0, text.find_first_of("\r\n"));
    (which == 0 ? rt_.launcher.proxy : rt_.launcher.proxyPort).assign(text);
}

bool RuntimeHost::messageWindowOpen() const { return rt_.messages.messageOpen(); }
bool RuntimeHost::mainInterpreterRunning() const { return rt_.events.main().isRunning(); }
int RuntimeHost::choiceCursorLine() const { return rt_.messages.cursorLine(); }

int RuntimeHost::entryVolume(int channel) const { return rt_.sound ? rt_.sound->entryVolume(channel) : 100; }

void RuntimeHost::volumeChanged(int channel) {
    if (rt_.sound) rt_.sound->changeVolume(channel, channel == 0 ? rt_.gameState.bgmVolume : rt_.gameState.bgsVolume);
}

void RuntimeHost::frequencyChanged(int channel) {
    if (rt_.sound)
        rt_.sound->changeFrequency(channel, channel == 0 ? rt_.gameState.bgmFrequency : rt_.gameState.bgsFrequency);
}

// The camera, for system variables 104 and 105.
bool RuntimeHost::hasMap() const { return rt_.world.map.loaded; }

event::MapGeometry RuntimeHost::mapGeometry() const {
    const map::GameMap& m = rt_.world.map;
    return {m.data.width, m.data.height, m.loopHorizontal, m.loopVertical};
}

int RuntimeHost::scroll(int axis) const { return axis == 0 ? rt_.world.map.scrollX : rt_.world.map.scrollY; }

void RuntimeHost::setScroll(int axis, int internal) {
    (axis == 0 ? rt_.world.map.scrollX : rt_.world.map.scrollY) = internal;
}

} // namespace shell
