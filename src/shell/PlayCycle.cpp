// Set-up of one play cycle: everything a return to title rebuilds.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

void Runtime::setUpPlayCycle() {
    kit.setMouseCursorVisible(true);
    session.frameInterrupted = false;
    if (replayPlaying) session.random.call(2, (uint32_t)replay.seed());
    else replay.start(session.random);
    session.drawSuspended = false;
    session.mapShown = true;
    input.reset();
    messages.startPlayCycle();
    setFrameSkipLevel(launcher.frameSkip);
    session.runState = core::kRunning;
    session.currentMap = -1;
    session.pendingPlacement = true;
    session.pendingPlacement = false;  // the first frame places the party: the current map is -1
    firstPlayCycle_ = false;
}

} // namespace shell
