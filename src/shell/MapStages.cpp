// The map's part of the frame: placing the party on the start map, the draw
// levels after a tile attribute change, the map update with its events, the
// hero with the followers and the camera, and the map view.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

map::MoveRules Runtime::characterRules() const {
    using data::GameInfo;
    map::MoveRules r;
    r.tileSize = session.tileSize;
    r.frameStep = session.frameStep;
    r.patterns = gameInfo.option(GameInfo::AnimationPatterns) == 5 ? 5 : 3;
    r.eightDirGraphics = gameInfo.option(GameInfo::EightDirectionGraphics) == 8;
    r.eightWay = gameInfo.option(GameInfo::MoveDirections) == 8;
    r.fullTileMoves = gameInfo.option(GameInfo::FullTileMoves) == 1;
    r.fullHeight = gameInfo.option(GameInfo::FullHeightCollision) == 1;
    r.shadows = gameInfo.option(GameInfo::Shadows) == 1;
    r.eventSpeedFactor = gameInfo.option(GameInfo::EventSpeedFactor);
    r.partySpeedFactor = gameInfo.option(GameInfo::PartySpeedFactor);
    return r;
}

map::PartyFrame Runtime::partyFrame() const {
    map::PartyFrame f;
    f.dir4 = input.dir4;
    f.dir8 = input.dir8;
    f.confirmPressed = input.confirm.pressed;
    f.eventRunning = events.main().isRunning();
    f.windowBusy = messages.windowBusy();
    f.transitionStopsHero = screen.transitionStopsHero();  // only while a transition runs
    f.eventsMoveDuringEvents = gameState.eventsMoveDuringEvents != 0;
    f.followersActive = gameState.followersActive != 0;
    f.stepSpacing = gameState.followerStepSpacing;
    f.heroShadow = gameState.heroShadow;
    for (size_t i = 0; i < f.followerShadows.size() && i < gameState.followerShadows.size(); ++i)
        f.followerShadows[i] = gameState.followerShadows[i];
    f.cameraLocked = gameState.cameraLocked != 0;
    return f;
}

void Runtime::wireMapStages() {
    // The map list is type 0 of the system database: item 0 the file name, item 3
    // the loop mode, item 4 the panorama (when the type has it and it is at least -1).
    world.map.mapList = [this](int number) {
        data::Database& system = databases.system;
        map::MapListEntry e;
        e.fileName = system.readStringCell(0, number, 0, errors);
        // A list without the loop item (a short layout) means no loop.
        if (system.hasCell(0, number, 3)) e.loopMode = system.readIntCell(0, number, 3, errors);
        if (system.itemCount(0) > 4 && system.hasCell(0, number, 4)) {
            const int32_t panorama = system.readIntCell(0, number, 4, errors);
            if (panorama >= -1) e.panorama = panorama;
        }
        return e;
    };
    auto eventsMayMove = [this] { return !events.main().isRunning() || gameState.eventsMoveDuringEvents != 0; };
    stages.set(UpdateStage::PlaceParty, [this, eventsMayMove] {
        // The start map is loaded when it is not the current one; the hero is put
        // on the start position in either case.
        if (session.startMap != session.currentMap) {
            session.currentMap = session.startMap;
            // A map that cannot be loaded ends the play; its message was shown.
            if (!world.setUp(session.startMap)) {
                errors.requestExit(kExitDataError);
                return;
            }
            if (sound) sound->releaseIdleSounds();
        }
        world.placeParty(session.startX, session.startY);
        world.updateEvents(eventsMayMove());
    });
    stages.set(UpdateStage::TilePriorityRefresh, [this] {
        if (!world.map.tileAttributesChanged) return;
        world.map.tileAttributesChanged = false;
        world.view.refreshDrawLevels(world.map);
    });
    stages.set(UpdateStage::MapEvents, [this, eventsMayMove] {
        // Pages and parallel common events follow the values written since the last refresh.
        if (eventContext.conditionsDirty) events.refreshConditions();
        world.camera.update();
        // The shake and the zoom advance before the events, so a shake or zoom
        // started by a parallel script shows its first step in the next frame.
        world.map.updateEffects(session.frameStep, session.tileSize);
        // Event by event: its update, then its parallel interpreter.
        for (size_t i = 0; i < world.cast.events.size() && !session.frameInterrupted; ++i) {
            world.updateEvent(i, eventsMayMove());
            if (!world.fading(i)) events.runMapEventParallel(i);
        }
        events.runParallelCommons();
        world.map.advanceFrameCounter();
    });
    stages.set(UpdateStage::Characters, [this] {
        if (world.map.loaded) world.updateParty(partyFrame());
    });
    stages.set(DrawPass::MapView, [this] {
        world.view.renderer.setGeometry(session.tileSize, session.screenScale);
        world.draw();
    });
}

} // namespace shell
