/*
 * Adapts map, message and graphic-cache state to the interfaces that the picture and text code
 * call. MapPictureWorld reads the map's scroll and loop flags and the message system's text
 * environment. ScreenEffectTargets forwards effect commands to the picture list and the map zoom.
 * CacheInlinePictures turns inline image names into cache handles and remembers failed names until
 * the cache's release count changes.
 */
#include "shell/PictureAdapters.h"

#include "core/Session.h"
#include "map/GameMap.h"
#include "map/GraphicCache.h"
#include "text/MessageSystem.h"

namespace shell {

// The map's internal scroll value divided by 4 gives the camera position; with no map loaded the
// camera sits at 0.
int MapPictureWorld::cameraX() const { return map_.loaded ? map_.scrollX / 4 : 0; }
int MapPictureWorld::cameraY() const { return map_.loaded ? map_.scrollY / 4 : 0; }

// Map width in tiles times tile size, e.g. 20 tiles of 16 gives 320; 0 when no map is loaded or it
// does not loop this way.
int MapPictureWorld::loopWidth() const {
    return map_.loaded && map_.loopHorizontal ? map_.data.width * session_.tileSize : 0;
}

int MapPictureWorld::loopHeight() const {
    return map_.loaded && map_.loopVertical ? map_.data.height * session_.tileSize : 0;
}

std::optional<text::TextEnv> MapPictureWorld::textEnv() {
    if (!messages_.connected()) return std::nullopt;
    return messages_.textEnv();
}

void ScreenEffectTargets::pictureEffect(int32_t first, int32_t last, int type, int32_t a1, int32_t a2, int32_t a3,
                                        int32_t length) {
    pictures_.effect(first, last, type, a1, a2, a3, length);
}

void ScreenEffectTargets::mapZoom(int32_t cx, int32_t cy, int32_t percent, int32_t length) {
    map_.effects.startZoom(cx, cy, percent, length);
}

int CacheInlinePictures::pictureHandle(std::string_view fileName) {
    // A new release count means the cache dropped its graphics, so earlier failures are forgotten
    // and retried; releases_ starting at -1 makes the first call sync.
    if (releases_ != cache_.releases()) {
        failed_.clear();
        releases_ = cache_.releases();
    }
    if (failed_.count(fileName)) return -1;
    // A 1 by 1 grid loads the whole file as a single cell, whose handle is cell 0.
    if (!cache_.load(fileName, 1, 1, map::GraphicCache::Grid::Counts)) {
        failed_.emplace(fileName);
        return -1;
    }
    return cache_.handle(cache_.slot(fileName), 0);
}

} // namespace shell
