// A busy picture frame: a full screen of a 500 x 500 map under a panorama and
// a fog, with 200 pictures on it, 50 of them turned and zoomed.
#include "BenchFolder.h"
#include "core/ErrorReporter.h"
#include "core/Session.h"
#include "data/EventCommand.h"
#include "kit/Kit.h"
#include "map/Characters.h"
#include "map/GameMap.h"
#include "map/MapView.h"
#include "map/WorldHost.h"
#include "picture/PictureCommand.h"
#include "picture/Pictures.h"

#include <benchmark/benchmark.h>

namespace {

// readInt returns its argument, so every int in a command passes through as a literal value.
// Strings read as empty, and text expands unchanged.
class Literal final : public picture::CommandValues {
public:
    int32_t readInt(int32_t v) override { return v; }
    std::string readString(int32_t) override { return {}; }
    std::string expand(std::string_view t) override { return std::string(t); }
};

void PictureFrame(benchmark::State& state) {
    bench::Folder folder("picturebench");
    kit::KitOptions o;
    o.headless = true;
    o.gameFolder = folder.path.string();
    auto kit = kit::Kit::create(o);
    const bench::fs::path data = folder.path / "Data";
    bench::writeImage(*kit, data / "MapChip" / "base.png", 256, 256, 1);
    bench::writeImage(*kit, data / "Pano" / "sky.png", 640, 480, 2);
    bench::writeImage(*kit, data / "Fog" / "mist.png", 640, 480, 3, true);
    for (int i = 0; i < 4; ++i)
        bench::writeImage(*kit, data / "Picture" / ("p" + std::to_string(i) + ".png"), 48, 48, 10 + i, true);

    core::SilentErrors errors;
    core::Session session([] { return 0u; });
    map::GameMap gameMap(*kit, errors);
    map::MapView view(*kit, errors);
    view.renderer.setGeometry(32, 1);
    gameMap.data.clearLayers(500, 500);
    for (int x = 0; x < 500; ++x)
        for (int y = 0; y < 500; ++y) gameMap.data.setTile(0, x, y, (x * 7 + y * 3) % 64);
    gameMap.tileSet.images[0] = "MapChip\\base.png";
    // Only images[0] is set; all 72 attributes are zero.
    gameMap.tileSet.attributes.assign(8 + 64, 0);
    gameMap.loaded = true;
    view.refreshDrawLevels(gameMap);
    map::MoveRules rules;
    map::Characters nobody;
    map::WorldHost host;

    // The panorama moves at half the map's speed, the fog drifts over it at 60 percent.
    int32_t pano = 0, panoSpeedX = 3, panoSpeedY = 0, panoDivisor = 2, fog = 1, fogSpeedX = 16, fogSpeedY = 8,
            fogDivisor = 1, fogBlend = 0, fogOpacity = 150;
    std::string panoText, fogText;
    bool panoChanged = false, fogChanged = false;
    // bind keeps pointers to these locals, so they must stay alive while the view is drawn. The
    // panorama has no blend or opacity, hence the two nullptrs.
    view.panorama.bind({&pano, &panoSpeedX, &panoSpeedY, &panoDivisor, &panoText, &panoChanged, nullptr, nullptr});
    view.fog.bind({&fog, &fogSpeedX, &fogSpeedY, &fogDivisor, &fogText, &fogChanged, &fogBlend, &fogOpacity});
    // Number 0 maps to the panorama image and any other number to the fog, matching pano = 0 and
    // fog = 1.
    auto list = [](int32_t n) {
        map::LayerImage e;
        e.fileName = n == 0 ? "Pano\\sky.png" : "Fog\\mist.png";
        e.speedX = n == 0 ? 3 : 16;
        return e;
    };
    view.panorama.imageList = list;
    view.fog.imageList = list;

    picture::Pictures pictures(*kit, session, errors);
    Literal values;
    for (int i = 0; i < 200; ++i) {
        // Every fourth picture is turned, which gives 50 of the 200.
        const bool turned = i % 4 == 0;
        data::EventCommand c;
        // Positions spread over the screen; i = 1 gives (77, 93). Turned pictures get 150 in both
        // of the last two ints.
        c.ints = {150, 1 << 12, i, 0, 1, 1, 1, 200 + i % 56, 40 + (i * 37) % 560, 40 + (i * 53) % 400,
                  turned ? 150 : 100, turned ? 150 + i * 45 : 0};
        c.strings = {"Picture\\p" + std::to_string(i % 4) + ".png"};
        // Each command is decoded through Literal and run once, before timing starts.
        pictures.run(picture::decodePictureCommand(c, values));
    }

    int frame = 0;
    for (auto _ : state) {
        gameMap.scrollX = (1000 + frame * 3) * 4;
        gameMap.scrollY = (2000 + frame * 2) * 4;
        // Each frame updates the pictures, drifts both layers, clears the screen, draws the map,
        // then draws the pictures on top.
        pictures.update();
        view.panorama.drift(1, gameMap.scrollX, gameMap.scrollY, 0, 0);
        view.fog.drift(1, gameMap.scrollX, gameMap.scrollY, 0, 0);
        kit->graphics().clearDrawScreen();
        view.draw(gameMap, nobody, rules, host);
        pictures.draw(picture::PictureLayer::BelowWindows);
        ++frame;
    }
    state.SetLabel("200 pictures, 50 turned; panorama and fog");
}
BENCHMARK(PictureFrame)->Unit(benchmark::kMillisecond);

} // namespace
