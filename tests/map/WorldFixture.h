#pragma once
// A map with characters on it, without the rest of the player: a blank map of
// the given size, tiles whose attributes a test sets, events placed by hand and
// a random generator with a fixed seed.
#include "core/GameRandom.h"
#include "map/World.h"
#include "support/HeadlessKit.h"

#include <algorithm>

namespace maptest {

struct WorldFixture : testsupport::HeadlessKit {
    core::GameRandom random{[] { return 12345u; }};
    map::World world{*kit, errors, random};
    map::Characters& cast = world.cast;

    explicit WorldFixture(int width = 20, int height = 15, map::MoveRules rules = fullTiles()) {
        world.startPlayCycle(rules);
        world.map.data.clearLayers(width, height);
        world.map.loaded = true;
        world.map.number = 1;
        // Base tiles 0..15, all open until a test gives them attributes.
        world.map.tileSet.attributes.assign(8 + 16, 0);
        world.camera.setTileSize(rules.tileSize);
    }
    static map::MoveRules fullTiles() {
        map::MoveRules r;
        r.fullTileMoves = true;
        return r;
    }
    static map::MoveRules halfTiles() { return map::MoveRules{}; }

    // Base tile `n` with attribute word `attributes` on layer 0 at tile (x, y).
    void tile(int x, int y, int n, int32_t attributes) {
        world.map.data.setTile(0, x, y, n);
        world.map.tileSet.attributes[(size_t)(8 + n)] = attributes;
    }
    // A map event at half tile (x2, y2); events stay in number order.
    map::Character& event(int number, int x2, int y2, bool graphic = true) {
        map::Character c = map::Character::make(number, world.rules);
        c.placeAt(x2, y2, world.rules.tileSize);
        if (graphic) c.graphicFile = "CharaChip\\someone.png";
        auto at = std::lower_bound(cast.events.begin(), cast.events.end(), number,
                                   [](const map::Character& e, int n) { return e.id < n; });
        return *cast.events.insert(at, c);
    }
    map::Character& hero(int x2, int y2) {
        cast.hero.placeAt(x2, y2, world.rules.tileSize);
        cast.gather();
        return cast.hero;
    }
    // Runs the hero's update for `frames` frames with a direction held.
    void walk(int direction, int frames, map::PartyFrame f = {}) {
        f.dir4 = f.dir8 = direction;
        for (int i = 0; i < frames; ++i) world.updateParty(f);
    }
    // Until the hero stands still again (at most a second).
    void settle(map::PartyFrame f = {}) {
        for (int i = 0; i < 60 && cast.hero.inMotion(world.rules.tileSize); ++i) world.updateParty(f);
    }
};

} // namespace maptest
