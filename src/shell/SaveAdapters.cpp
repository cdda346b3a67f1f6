/*
 * Connects the save system to the live Runtime. It reports the title, the test flag and a time
 * seed, and fills a SaveData either as a blank snapshot or from the running game. A load is only
 * recorded by resume, which also sets sceneRebuild. applyPending later clears the old scripts and
 * windows and rebuilds the game state, variables, map, party and pictures from that record. The
 * VariableStore built in the constructor is what snapshotStore hands to the save system.
 */
#include "shell/SaveAdapters.h"

#include "kit/Kit.h"
#include "save/SaveCapture.h"
#include "save/SaveCommands.h"
#include "shell/Runtime.h"
#include "shell/ScreenCommands.h"

#include <ctime>

namespace shell {

// Only a reference to the Runtime is kept, so rt must outlive this host; store_ is built from its
// session, databases, errors and game state and then given the host and character query.
RuntimeSaveHost::RuntimeSaveHost(Runtime& rt)
    : rt_(rt), store_(rt.session, rt.databases, rt.errors, rt.gameState) {
    store_.setHost(rt.host);
    store_.setCharacters(rt.characterQuery);
}

std::string RuntimeSaveHost::gameTitle() const { return rt_.gameInfo.title(); }

bool RuntimeSaveHost::testPlay() const { return rt_.session.testMode; }

// Seconds from std::time truncated to 32 bits, so two calls within the same second give the same
// seed.
uint32_t RuntimeSaveHost::timeSeed() const { return (uint32_t)std::time(nullptr); }

// A blank snapshot: the engine state is reset against the session and no changeable types are
// kept, but the current changeable definitions are copied so the layout matches the running game.
void RuntimeSaveHost::freshSnapshot(save::SaveData& save) {
    save.engine.reset(rt_.session);
    save.changeable.types.clear();
    save.changeable.definitions = rt_.databases.changeable.definitions;
}

void RuntimeSaveHost::capture(save::SaveData& save) {
    save::captureLive({rt_.world, rt_.gameState, rt_.variables, rt_.session.random, rt_.pictures,
                       rt_.databases.changeable},
                      save);
}

// Nothing live changes here; a second resume before applyPending replaces the first request.
void RuntimeSaveHost::resume(const save::SaveData& save, int slot) {
    pending_ = Pending{save, slot};
    rt_.session.sceneRebuild = true;
}

// Installs the recorded codes and values, clears any earlier stop request and sends the run back
// to title, where the replay plays.
void RuntimeSaveHost::installReplay(const save::ReplayRecord& replay) {
    rt_.replay.install(replay.codes, replay.values);
    rt_.session.replayPlaying = true;
    rt_.session.replayStopRequested = false;
    rt_.session.runState = core::kReturnToTitle;
}

bool RuntimeSaveHost::applyPending() {
    if (!pending_) return false;
    // The request is moved out and cleared before anything is applied, so an early return below
    // never applies the same data twice.
    const Pending p = std::move(*pending_);
    pending_.reset();
    const save::SaveData& s = p.data;
    Runtime& rt = rt_;

    // Nothing of the old game's running scripts or windows survives.
    rt.events.reset();
    rt.messages.closeWindows();
    // The engine state is copied whole, then the load-specific fields are overwritten; the
    // panorama and fog changed flags are set only when the saved text is non-empty.
    rt.gameState = s.engine;
    rt.gameState.snapshotLoaded = 0;
    rt.gameState.lastLoadedSlot = p.slot;
    rt.gameState.panoramaTextChanged = !s.engine.panoramaText.empty();
    rt.gameState.fogTextChanged = !s.engine.fogText.empty();
    // Frame skip and cursor visibility are pushed out from the loaded state to the runtime and the
    // kit.
    rt.setFrameSkipLevel(rt.gameState.frameSkipLevel);
    rt.kit.setMouseCursorVisible(rt.gameState.mouseCursorVisible != 0);

    save::applyVariables(s.variables, rt.variables, rt.session.random);
    // The common self variables are sized to the running game's common event count after the saved
    // values are applied.
    rt.variables.resizeCommonSelf((int)rt.commonEvents.size());
    rt.databases.changeable.types = s.changeable.types;
    // The name index is rebuilt because the types it indexes were just replaced.
    rt.databases.changeable.buildNameIndex();

    // The saved map is set up (its pages chose with the loaded values), then the
    // saved tiles and characters take the place of the file's.
    rt.world.cast.reset(rt.world.rules);
    rt.world.camera.clearScroll();
    rt.session.pendingPlacement = false;
    rt.session.currentMap = s.map.number;
    // A map that cannot be set up requests a data-error exit; true is still returned because the
    // pending load was consumed.
    if (!rt.world.setUp(s.map.number)) {
        rt.errors.requestExit(kExitDataError);
        return true;
    }
    save::applyMap(s.map, rt.world);
    save::applyParty(s.party, rt.world);
    save::applyPictures(s.pictures, rt.pictures);
    rt.screen.reloadRule(transitionRuleFile(rt.databases.system, rt.errors, rt.gameState.transitionRule));
    rt.eventContext.conditionsDirty = true;
    return true;
}

void Runtime::wireSaves() {
    // The first callback runs the screen transition (held back while a message window is busy) and
    // then interrupts the frame; the second only interrupts the frame.
    save::installSaveCommands(commands, saves,
                              {[this] {
                                   screen.runTransition(messages.windowBusy());
                                   session.frameInterrupted = true;
                               },
                               [this] { session.frameInterrupted = true; }});
}

} // namespace shell
