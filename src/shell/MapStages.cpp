// The map's part of the frame: placing the party on the start map, the draw
// levels after a tile attribute change, the map's own update and the map view.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

void Runtime::wireMapStages() {
    // The map list is type 0 of the system database: item 0 the file name, item 3
    // the loop mode, item 4 the panorama (when the type has it and it is at least -1).
    gameMap.mapList = [this](int number) {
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
    stages.set(UpdateStage::PlaceParty, [this] {
        if (session.startMap == session.currentMap) return;
        session.currentMap = session.startMap;
        // A map that cannot be loaded ends the play; its message was shown.
        if (!map::setUpMap(gameMap, mapView, session.startMap)) return errors.requestExit(kExitDataError);
        if (sound) sound->releaseIdleSounds();
    });
    stages.set(UpdateStage::TilePriorityRefresh, [this] {
        if (!gameMap.tileAttributesChanged) return;
        gameMap.tileAttributesChanged = false;
        mapView.refreshDrawLevels(gameMap);
    });
    stages.set(UpdateStage::MapEvents, [this] { gameMap.update(); });
    stages.set(DrawPass::MapView, [this] {
        mapView.renderer.setGeometry(session.tileSize, session.screenScale);
        mapView.draw(gameMap);
    });
}

} // namespace shell
