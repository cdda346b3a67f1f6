/*
 * Builds the runtime and drives the program: start-up, repeated play cycles each running frames,
 * then shutdown. The constructor wires every subsystem once; run loops while the kit reports the
 * window open, and only a return to title sets up another cycle. The frame-skip level is mirrored
 * in both the session and the game state.
 */
#include "shell/Runtime.h"

#include "kit/Kit.h"

namespace shell {

// Members are built in declaration order, so each reference passed here points at an earlier
// member; the session's clock is the kit's millisecond tick and the error screen gets a callback
// to poll input.
Runtime::Runtime(kit::Kit& k, RuntimeOptions opts)
    : kit(k),
      options(opts),
      session([&k] { return (uint32_t)k.tickCountMs(); }),
      errors(k, session, input, [this] { updateInput(); }),
      host(*this),
      variables(session, databases, errors, gameState),
      textValues(variables),
      systemCells(databases.system, errors),
      messages(k, session, gameInfo, errors),
      midi(k.midiSynth()),
      speech(k.speechSynth()),
      world(k, errors, session.random),
      pictures(k, session, errors) {
    session.testMode = options.testMode;
    variables.setHost(host);
    variables.setCharacters(characterQuery);
    world.setHost(worldHost);
    errors.defaultFontSize = [this] { return gameState.defaultFontSize; };
    // The wire steps run last, once every member they register handlers on exists.
    wireMessages();
    wireMapStages();
    wirePictures();
    wirePanoramaAndFog();
    wireEvents();
    wireSound();
    wireStatusLine();
}

Runtime::~Runtime() = default;

int Runtime::run() {
    // A failed start-up has already set exitStatus.
    if (!startUp()) return exitStatus;
    // Play cycles: a return to title sets up the next one; a quit or a closed window ends them.
    for (;;) {
        setUpPlayCycle();
        if (session.runState == core::kQuit) break;  // a data file went missing
        bool restart = false;
        // A nonzero result means the window closed: the loop ends with restart false, ending the
        // play cycles.
        while (kit.processMessages() == 0) {
            if (session.runState == core::kRunning) frameLoop();
            // Return to title flags a scene rebuild and leaves the frame loop so the outer loop
            // sets up the next cycle.
            if (session.runState == core::kReturnToTitle) {
                session.sceneRebuild = true;
                restart = true;
                break;
            }
            if (session.runState == core::kQuit) break;
        }
        if (!restart) break;
    }
    // A nonzero session status, such as a data error, overrides the runtime's own.
    if (session.exitStatus != 0) exitStatus = session.exitStatus;
    // Runs before shutdown so the callback still sees live state.
    if (options.atEnd) options.atEnd(*this);
    shutdown();
    return exitStatus;
}

void Runtime::updateInput() {
    input.update(kit, gameState.keys, replay, session, errors);
}

void Runtime::setFrameSkipLevel(int level) {
    // The session stores the clamped level, but the draw speed is derived from the level as given.
    session.frameSkipLevel = clampFrameSkip(level);
    session.drawSpeed = drawSpeedOf(level);
    gameState.frameSkipLevel = session.frameSkipLevel;
    gameState.drawSpeed = session.drawSpeed;
}

} // namespace shell
