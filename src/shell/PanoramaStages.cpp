// The panorama and the fog in the frame: their settings are system variables
// and strings of the game state, their images listed in system database type 13.
#include "shell/Runtime.h"

namespace shell {

void Runtime::wirePanoramaAndFog() {
    event::GameState& s = gameState;
    world.view.panorama.bind({&s.panorama, &s.panoramaSpeedX, &s.panoramaSpeedY, &s.parallaxDivisors[0],
                           &s.panoramaText, &s.panoramaTextChanged, nullptr, nullptr});
    world.view.fog.bind({&s.fog, &s.fogSpeedX, &s.fogSpeedY, &s.parallaxDivisors[1], &s.fogText, &s.fogTextChanged,
                      &s.fogBlend, &s.fogOpacity});
    // Item 0 the file, items 1 and 2 the drift, item 3 (when the type has it) the parallax.
    auto list = [this](int32_t n) {
        constexpr int kImages = 13;
        data::Database& db = databases.system;
        map::LayerImage e;
        if (!db.hasCell(kImages, n, 0)) return e;
        auto cellInt = [&](int item) {
            return db.hasCell(kImages, n, item) && db.itemKind(kImages, item) == data::kDbInteger
                       ? db.readIntCell(kImages, n, item, errors)
                       : 0;
        };
        if (db.itemKind(kImages, 0) == data::kDbString) e.fileName = db.readStringCell(kImages, n, 0, errors);
        e.speedX = cellInt(1);
        e.speedY = cellInt(2);
        e.hasDivisor = db.itemCount(kImages) > 3;
        if (e.hasDivisor) e.divisor = cellInt(3);
        return e;
    };
    world.view.panorama.imageList = list;
    world.view.fog.imageList = list;
    stages.set(UpdateStage::PanoramaAndFog, [this] {
        const map::MapEffects& e = world.map.effects;
        for (map::ScrollLayer* layer : {&world.view.panorama, &world.view.fog})
            layer->drift(session.frameStep, world.map.scrollX, world.map.scrollY, e.shakeX(), e.shakeY());
    });
}

} // namespace shell
