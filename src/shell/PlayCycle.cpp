// Set-up of one play cycle: everything a return to title rebuilds.
#include "data/DatabaseFile.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

namespace {

bool mustEnd(data::DbLoad r) { return r == data::DbLoad::Missing || r == data::DbLoad::ChecksumFailed; }

} // namespace

void Runtime::setUpPlayCycle() {
    kit.setMouseCursorVisible(gameState.mouseCursorVisible != 0);
    loadCommonEvents();
    if (session.exitStatus != 0) return endForMissingData();  // a damaged CommonEvent.dat
    resetSound();
    session.frameInterrupted = false;
    keepRecordedCycle();
    if (firstPlayCycle_ && options.replayFromStart) {
        replay.install(options.replayFromStart->codes, options.replayFromStart->values);
        session.replayPlaying = true;
        session.replayStopRequested = false;
    }
    if (session.replayPlaying) session.random.call(2, (uint32_t)replay.nextSeed());
    else replay.start(session.random);
    recordingCycle_ = !session.replayPlaying;
    // A return to title starts from the files again.
    if (!firstPlayCycle_ && mustEnd(data::loadDatabases(databases, kit, errors))) return endForMissingData();
    ++playCycles;
    session.drawSuspended = false;
    session.mapShown = true;
    // The old interpreters go first: one dropped with an open text entry marks it cancelled.
    events.reset();
    gameState.reset(session);
    sound->countLists();
    variables.reset((int)commonEvents.size());
    // The game's initial text for scripts goes to the first string variable.
    variables.stringVariables.assign(1, gameInfo.text(data::GameInfo::FirstSystemString));
    input.reset();
    messages.startPlayCycle();
    world.startPlayCycle(characterRules());
    pictures.reset();
    screen.startPlayCycle();
    setFrameSkipLevel(launcher.frameSkip);
    session.runState = core::kRunning;
    session.currentMap = -1;
    session.pendingPlacement = true;
    session.startMap = databases.system.readIntCell(7, 0, 0, errors);
    session.startX = databases.system.readIntCell(7, 0, 1, errors);
    session.startY = databases.system.readIntCell(7, 0, 2, errors);
    if (mustEnd(data::loadDatabase(databases.changeable, data::kChangeableDatabase, kit, errors)))
        return endForMissingData();
    session.pendingPlacement = false;  // the first frame places the party: the current map is -1
    firstPlayCycle_ = false;
}

void Runtime::endForMissingData() {
    session.runState = core::kQuit;
    if (session.exitStatus == 0) session.exitStatus = kExitDataError;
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
