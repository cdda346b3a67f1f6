/*
 * Builds each frame's list of characters, lets the depth sorter interleave them with rows of
 * middle tiles, and sends each sorted item either to the renderer or to the character's sprite.
 * setUpMap prepares this view around a map set-up.
 */
#include "map/MapView.h"

#include "kit/Kit.h"
#include "map/Characters.h"
#include "map/GameMap.h"
#include "map/MapTiles.h"
#include "map/WorldHost.h"

namespace map {

void MapView::refreshDrawLevels(const GameMap& map) { renderer.refreshDrawLevels(map.tileSet.attributes); }

void MapView::resetSprites() {
    for (CharacterSprite& s : sprites_) s.reset();
}

void MapView::draw(const GameMap& map, Characters& cast, const MoveRules& rules, WorldHost& host) {
    if (!map.loaded) return;
    renderer.beginFrame(map);
    panorama.draw(renderer.scale(), map.effects);
    if (drawPicturesBelowMap) drawPicturesBelowMap();
    renderer.drawLevel(kLowerLevel);
    if (drawPicturesAboveLower) drawPicturesAboveLower();

    // Map events in map order, then the hero, then the followers in party order.
    entries_.clear();
    drawn_.clear();
    // Entries and character pointers are pushed together, so one sorted index finds the entry, the
    // character and its sprite.
    auto add = [&](Character& c, SortEntry::Kind kind) {
        entries_.push_back({kind, c.drawY, c.offsetY, c.cellH, c.passThrough, c.onTop});
        drawn_.push_back(&c);
    };
    for (Character& e : cast.events) add(e, SortEntry::Kind::MapEvent);
    add(cast.hero, SortEntry::Kind::Hero);
    for (Character& f : cast.followers) add(f, SortEntry::Kind::Follower);
    // Sprites follow the characters by place: a new map makes them all start over.
    if (sprites_.size() != drawn_.size()) sprites_.resize(drawn_.size());

    const SpriteFrame frame{kit_.graphics(), cache, map, rules, host, renderer.scale()};
    const SortView view{renderer.tileSize(), map.data.height, map.scrollY, map.loopVertical};
    for (const SortItem& item : sorter.sort(entries_, view)) {
        // For a row item the value is the map row; for any other item it is the index into
        // sprites_ and drawn_.
        if (item.isRow) renderer.drawRow(item.value);
        else sprites_[(size_t)item.value].draw(*drawn_[(size_t)item.value], frame);
    }
    renderer.drawLevel(kUpperLevel);
    fog.draw(renderer.scale(), map.effects);
}

bool setUpMap(GameMap& map, MapView& view, int number) {
    // Graphics are released before the set-up, so they stay released even when the map fails to
    // load.
    view.releaseGraphics();
    if (!map.setUp(number)) return false;
    view.refreshDrawLevels(map);
    view.resetSprites();
    view.panorama.reset();
    view.fog.reset();
    if (map.panorama) view.panorama.setNumber(*map.panorama);
    return true;
}

} // namespace map
