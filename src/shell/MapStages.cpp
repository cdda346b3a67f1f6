// The map's part of the frame: placing the party on the start map, the draw
// levels after a tile attribute change, the map's own update and the map view.
#include "kit/Kit.h"
#include "shell/Runtime.h"

namespace shell {

void Runtime::wireMapStages() {
    stages.set(UpdateStage::PlaceParty, [this] {
        if (session.startMap == session.currentMap) return;
        // Without a map list (no system database yet) no map can be found: the
        // party is not placed and the frame goes on.
        if (!gameMap.mapList) return;
        session.currentMap = session.startMap;
        // A map that cannot be loaded ends the play; its message was shown.
        if (!map::setUpMap(gameMap, mapView, session.startMap)) errors.requestExit(kExitDataError);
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
