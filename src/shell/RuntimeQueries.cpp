#include "shell/RuntimeQueries.h"

#include "shell/Runtime.h"

namespace shell {

int32_t RuntimeQueries::pictureField(int picture, int selector) const { return rt_.pictures.field(picture, selector); }

// A transition that keeps the hero still holds the interpreters too.
bool RuntimeQueries::screenTransitionWaiting() const { return rt_.screen.transitionStopsHero(); }

bool RuntimeQueries::scrollWaiting() {
    map::Camera& camera = rt_.world.camera;
    if (!camera.waitRequested) return false;
    if (camera.scrolling()) return true;
    camera.waitRequested = false;
    return false;
}

} // namespace shell
