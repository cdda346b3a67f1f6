// What system variables 104 and 105 read and set: the scroll of the map view,
// in quarter map pixels.
#include "shell/Runtime.h"
#include "shell/RuntimeHost.h"

namespace shell {

bool RuntimeHost::hasMap() const { return rt_.gameMap.loaded; }

event::MapGeometry RuntimeHost::mapGeometry() const {
    const map::GameMap& m = rt_.gameMap;
    return event::MapGeometry{m.data.width, m.data.height, m.loopHorizontal, m.loopVertical};
}

int RuntimeHost::scroll(int axis) const { return axis == 0 ? rt_.gameMap.scrollX : rt_.gameMap.scrollY; }

void RuntimeHost::setScroll(int axis, int internal) { (axis == 0 ? rt_.gameMap.scrollX : rt_.gameMap.scrollY) = internal; }

} // namespace shell
