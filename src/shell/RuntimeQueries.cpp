#include "shell/RuntimeQueries.h"

#include "shell/Runtime.h"

namespace shell {

int32_t RuntimeQueries::pictureField(int picture, int selector) const { return rt_.pictures.field(picture, selector); }

// A transition that keeps the hero still holds the interpreters too.
bool RuntimeQueries::screenTransitionWaiting() const { return rt_.screen.transitionStopsHero(); }

} // namespace shell
