#pragma once
// The picture subsystem's views of the rest of the player: the map camera and
// the text engine for pictures, and the map's graphic cache for pictures
// inside message text.
#include "event/EventContext.h"
#include "picture/Pictures.h"
#include "text/TextValues.h"

#include <set>
#include <string>

namespace core {
struct Session;
}
namespace map {
class GameMap;
class GraphicCache;
}
namespace text {
class MessageSystem;
}

namespace shell {

class MapPictureWorld final : public picture::PictureWorld {
public:
    MapPictureWorld(const core::Session& session, const map::GameMap& map, text::MessageSystem& messages)
        : session_(session), map_(map), messages_(messages) {}
    int cameraX() const override;
    int cameraY() const override;
    int loopWidth() const override;
    int loopHeight() const override;
    std::optional<text::TextEnv> textEnv() override;

private:
    const core::Session& session_;
    const map::GameMap& map_;
    text::MessageSystem& messages_;
};

// The effect command's picture and map targets.
class ScreenEffectTargets final : public event::EffectTargets {
public:
    ScreenEffectTargets(picture::Pictures& pictures, map::GameMap& map) : pictures_(pictures), map_(map) {}
    void pictureEffect(int32_t first, int32_t last, int type, int32_t a1, int32_t a2, int32_t a3,
                       int32_t length) override;
    void mapZoom(int32_t cx, int32_t cy, int32_t percent, int32_t length) override;

private:
    picture::Pictures& pictures_;
    map::GameMap& map_;
};

// "\img[file]" loads the file into the graphic cache as one cell. A file that is
// missing is reported once while the cache holds the map's graphics, not again
// in every frame that draws the text.
class CacheInlinePictures final : public text::InlinePictures {
public:
    explicit CacheInlinePictures(map::GraphicCache& cache) : cache_(cache) {}
    int pictureHandle(std::string_view fileName) override;

private:
    map::GraphicCache& cache_;
    std::set<std::string, std::less<>> failed_;
    int releases_ = -1;
};

} // namespace shell
