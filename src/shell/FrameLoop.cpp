// The frame loop: input, the frame step in its fixed order, pacing.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

// Returns when the message pump reports nonzero, when a requested replay stop is taken, or when a
// frame leaves runState other than running; the last two close the message windows first.
void Runtime::frameLoop() {
    clock.begin(session.frameStep, session.drawSpeed, kit.nowMs());
    for (;;) {
        if (kit.processMessages() != 0) return;
        updateInput();
        // The request comes from the previous frame's cancel check, so the stop is taken before
        // any update of this frame.
        if (session.replayPlaying && session.replayStopRequested) {
            session.replayPlaying = false;
            session.replayStopRequested = false;
            session.runState = core::kReturnToTitle;
            stages.run(UpdateStage::ResetWindows);
            return;
        }
        // Shifts the start history one slot, dropping the oldest entry, so that slot 0 is free for
        // this frame.
        for (size_t i = frameStartHistory.size() - 1; i > 0; --i) frameStartHistory[i] = frameStartHistory[i - 1];
        const int64_t start = kit.nowMs();
        frameStartHistory[0] = start;
        frameStep();
        // A frame step cut short by an event command still leaves its update time
        // (not its start time) for the event-time gauge.
        if (frameStartHistory[0] == start) frameStartHistory[0] = kit.nowMs() - start;
        stages.run(UpdateStage::FunctionKeys);
        kit.frameDone();
        if (session.runState != core::kRunning) {
            stages.run(UpdateStage::ResetWindows);
            return;
        }
        const bool fast = session.replayPlaying && input.replayFast.held;
        const bool faster = fast && input.replayFaster.held;
        // Fast replay shortens the pacing interval to 5 ms, or to 1 ms with the faster key also
        // held.
        const int interval = fast ? (faster ? 1 : 5) : clock.baseInterval();
        // Cancel held during a replay stops it: the next frame returns to the title.
        if (session.replayPlaying && input.replayStop.held) session.replayStopRequested = true;
        const int wait = clock.endOfFrame(kit.nowMs(), interval);
        if (wait > 0) kit.waitMs(wait);
        // The next frame starts after the wait, so the wait is not counted in its elapsed time.
        clock.startFrame(kit.nowMs());
    }
}

void Runtime::placeParty() {
    session.pendingPlacement = false;
    stages.run(UpdateStage::PlaceParty);
    updateInput();
}

void Runtime::frameStep() {
    // Until a start map is loaded the party is placed again every frame.
    if (session.currentMap == -1) placeParty();
    if (session.runState == core::kQuit) return;
    if (session.sceneRebuild) {
        stages.run(UpdateStage::SceneRebuild);
        session.sceneRebuild = false;
        session.frameInterrupted = false;
    }
    // Wraps below ten million: 9999999 goes to 0, added in 64 bits so the sum cannot overflow.
    gameState.frameCounter = (int32_t)(((int64_t)gameState.frameCounter + 1) % 10000000);
    stages.run(UpdateStage::TilePriorityRefresh);
    stages.run(UpdateStage::MapEvents);
    stages.run(UpdateStage::Interpreters);
    // An interrupted frame or a requested rebuild skips the rest of the update and the drawing;
    // the rebuild itself runs at the start of the next frame step.
    if (session.frameInterrupted || session.sceneRebuild) return;

    stages.run(UpdateStage::Characters);
    if (session.pendingPlacement) placeParty();
    for (UpdateStage s : {UpdateStage::MessageWindow2, UpdateStage::MessageWindow1, UpdateStage::Pictures,
                          UpdateStage::Sound, UpdateStage::Transition, UpdateStage::ToneAndFlash,
                          UpdateStage::PanoramaAndFog})
        stages.run(s);
    // From here slot 0 holds this update's duration instead of its start time.
    session.updateTime = (int)(kit.nowMs() - frameStartHistory[0]);
    frameStartHistory[0] = session.updateTime;
    stages.run(UpdateStage::CameraToScene);

    float speed = session.drawSpeed;
    if (session.replayPlaying && input.replayFast.held) {
        // Fast replay divides the draw speed by 3, and by 15 with faster held: 1.0 becomes about
        // 0.33 or 0.067, roughly one frame in fifteen drawn.
        speed /= 3;
        if (input.replayFaster.held) speed /= 5;
    }
    if (clock.shouldDraw(speed, session.drawSuspended)) drawFrame();
}

void Runtime::drawFrame() {
    const int64_t t0 = kit.nowMs();
    kit.graphics().clearDrawScreen();
    clock.drawn();
    stages.run(DrawPass::ToneBrightness);
    stages.run(session.mapShown ? DrawPass::MapView : DrawPass::StillImage);
    stages.run(DrawPass::PositiveTone);
    // The passes after this one draw at full brightness, whatever the tone passes left set.
    kit.graphics().setDrawBright(255, 255, 255);
    for (DrawPass p : {DrawPass::PicturesLower, DrawPass::MessageWindow1, DrawPass::MessageWindow2,
                       DrawPass::PicturesUpper, DrawPass::Flash, DrawPass::Transition, DrawPass::TextEntry,
                       DrawPass::StatusLine})
        stages.run(p);
    // Measured before the flip, so drawTime does not include presenting the frame.
    session.drawTime = (int)(kit.nowMs() - t0);
    kit.flip();
}

} // namespace shell
