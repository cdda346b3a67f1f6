// Set-up of one play cycle: everything a return to title rebuilds.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

void Runtime::setUpPlayCycle() {
    kit.setMouseCursorVisible(true);
    session.frameInterrupted = false;
    keepRecordedCycle();
    if (firstPlayCycle_ && options.replayFromStart) {
        replay.install(options.replayFromStart->codes, options.replayFromStart->values);
        replayPlaying = true;
        replayStopRequested = false;
    }
    if (replayPlaying) session.random.call(2, (uint32_t)replay.nextSeed());
    else replay.start(session.random);
    recordingCycle_ = !replayPlaying;
    session.drawSuspended = false;
    session.mapShown = true;
    input.reset();
    gameMap.reset();
    mapView.releaseGraphics();
    setFrameSkipLevel(launcher.frameSkip);
    session.runState = core::kRunning;
    session.currentMap = -1;
    session.pendingPlacement = true;
    session.pendingPlacement = false;  // the first frame places the party: the current map is -1
    firstPlayCycle_ = false;
}

void Runtime::keepRecordedCycle() {
    if (!options.recordReplay || !recordingCycle_) return;
    replay.flush();
    recorded_.append(replay.codes(), replay.values());
    recordingCycle_ = false;
}

ReplayRecords Runtime::recordedReplay() {
    keepRecordedCycle();
    return recorded_;
}

} // namespace shell
