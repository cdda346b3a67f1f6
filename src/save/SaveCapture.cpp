/*
 * Copies live game state into a SaveData and back. captureLive fills the save in turn: map and its
 * event characters, the engine block, variables with the random state, party, pictures and
 * changeable data. The apply functions restore each part separately into objects that already
 * exist. recordOf and applyRecord convert characters field by field; recordOf and pictureOf do the
 * same for pictures, keeping target values, tint start, counters and effects but no other start
 * values.
 */
#include "save/SaveCapture.h"

#include "core/GameRandom.h"
#include "event/VariableStore.h"
#include "map/World.h"
#include "picture/Pictures.h"

namespace save {

CharacterRecord recordOf(const map::Character& c) {
    CharacterRecord r;
    r.id = c.id;
    r.x = c.x;
    r.y = c.y;
    r.heightOffset = c.heightOffset;
    r.erased = c.erased;
    r.tileGraphic = c.tileGraphic;
    r.graphicFile = c.graphicFile;
    r.opacity = c.opacity;
    r.blendMode = c.blendMode;
    r.direction = c.direction;
    r.pattern = c.pattern;
    r.routeActive = c.routeActive;
    r.passThrough = c.passThrough;
    r.route = c.route;
    r.savedRoute = c.savedRoute;
    r.moveType = c.moveType;
    r.speed = c.speed;
    r.frequency = c.frequency;
    r.animSpeed = c.animSpeed;
    // Route indices are narrowed to 16 bits in the record.
    r.routeIndex = (int16_t)c.routeIndex;
    r.savedIndex = (int16_t)c.savedIndex;
    r.directionFix = c.directionFix;
    r.onTop = c.onTop;
    r.turnedToHero = c.turnedToHero;
    r.extra = c.savedInts;
    return r;
}

void applyRecord(const CharacterRecord& r, map::Character& c) {
    c.id = r.id;
    // Positions are clamped to plus or minus kMaxHalfTile; the other fields are copied as they
    // are.
    c.x = std::clamp(r.x, -map::kMaxHalfTile, map::kMaxHalfTile);
    c.y = std::clamp(r.y, -map::kMaxHalfTile, map::kMaxHalfTile);
    c.heightOffset = r.heightOffset;
    // Byte flags become bools, and any non-zero value counts as true.
    c.erased = r.erased != 0;
    c.tileGraphic = r.tileGraphic;
    c.graphicFile = r.graphicFile;
    c.opacity = r.opacity;
    c.blendMode = r.blendMode;
    c.direction = r.direction;
    c.pattern = r.pattern;
    c.routeActive = r.routeActive != 0;
    c.passThrough = r.passThrough != 0;
    c.route = r.route;
    c.savedRoute = r.savedRoute;
    c.moveType = r.moveType;
    c.speed = r.speed;
    c.frequency = r.frequency;
    c.animSpeed = r.animSpeed;
    c.routeIndex = r.routeIndex;
    c.savedIndex = r.savedIndex;
    c.directionFix = r.directionFix != 0;
    c.onTop = r.onTop != 0;
    c.turnedToHero = r.turnedToHero != 0;
    c.savedInts = r.extra;
}

PictureRecord recordOf(const picture::Picture& p) {
    PictureRecord r;
    r.number = p.number;
    r.erasing = p.erasing;
    r.removeRequest = p.removeRequest;
    // The anchor comes from the target, since the record holds no other start values.
    r.anchor = (int16_t)p.target.anchor;
    switch (p.kind) {
        // Text pictures keep their source in the text field; windows and images use the source
        // field.
        case picture::PictureKind::Text:
            r.kind = PictureRecordKind::Text;
            r.text = p.source;
            break;
        case picture::PictureKind::Window:
            r.kind = PictureRecordKind::Window;
            r.source = p.source;
            break;
        case picture::PictureKind::Image:
            r.kind = PictureRecordKind::Image;
            r.source = p.source;
            break;
    }
    const picture::PictureValues& t = p.target;
    r.x = t.x;
    r.y = t.y;
    r.splitX = p.splitX;
    r.splitY = p.splitY;
    r.pattern = t.pattern;
    r.opacity = t.opacity;
    r.blend = t.blend;
    r.remaining = p.remaining;
    r.total = p.total;
    r.zoomX = t.zoomX;
    r.zoomY = t.zoomY;
    r.angle = t.angle;
    r.tint = {t.tintR, t.tintG, t.tintB};
    r.tintStart = {p.start.tintR, p.start.tintG, p.start.tintB};
    const picture::PictureEffects& e = p.effects;
    r.colourChange = {e.colourTarget, e.colourStart, e.colourLeft, e.colourLength};
    r.offsetMove = {e.offsetTargetX, e.offsetTargetY, e.offsetStartX, e.offsetStartY, e.offsetLeft, e.offsetLength};
    r.zoomEffect = {e.zoomTargetX, e.zoomStartX, e.zoomTargetY, e.zoomStartY,
                    e.zoomLeft,    e.zoomLength, e.zoomTargetPercent, e.zoomStartPercent};
    r.mapRelative = p.mapRelative;
    return r;
}

picture::Picture pictureOf(const PictureRecord& r) {
    picture::Picture p;
    p.number = r.number;
    p.erasing = r.erasing != 0;
    p.removeRequest = r.removeRequest != 0;
    // Any kind other than Text or Window reads back as an image.
    p.kind = r.kind == PictureRecordKind::Text     ? picture::PictureKind::Text
             : r.kind == PictureRecordKind::Window ? picture::PictureKind::Window
                                                   : picture::PictureKind::Image;
    p.source = r.kind == PictureRecordKind::Text ? r.text : r.source;
    p.splitX = r.splitX;
    p.splitY = r.splitY;
    picture::PictureValues& t = p.target;
    t.anchor = r.anchor;
    t.x = r.x;
    t.y = r.y;
    t.pattern = r.pattern;
    t.opacity = r.opacity;
    t.blend = r.blend;
    t.zoomX = r.zoomX;
    t.zoomY = r.zoomY;
    t.angle = r.angle;
    t.tintR = r.tint[0];
    t.tintG = r.tint[1];
    t.tintB = r.tint[2];
    // The other start values are those of a new picture.
    p.start.tintR = r.tintStart[0];
    p.start.tintG = r.tintStart[1];
    p.start.tintB = r.tintStart[2];
    p.remaining = r.remaining;
    p.total = r.total;
    picture::PictureEffects& e = p.effects;
    e.colourTarget = r.colourChange[0];
    e.colourStart = r.colourChange[1];
    e.colourLeft = r.colourChange[2];
    e.colourLength = r.colourChange[3];
    e.offsetTargetX = r.offsetMove[0];
    e.offsetTargetY = r.offsetMove[1];
    e.offsetStartX = r.offsetMove[2];
    e.offsetStartY = r.offsetMove[3];
    e.offsetLeft = r.offsetMove[4];
    e.offsetLength = r.offsetMove[5];
    e.zoomTargetX = r.zoomEffect[0];
    e.zoomStartX = r.zoomEffect[1];
    e.zoomTargetY = r.zoomEffect[2];
    e.zoomStartY = r.zoomEffect[3];
    e.zoomLeft = r.zoomEffect[4];
    e.zoomLength = r.zoomEffect[5];
    e.zoomTargetPercent = r.zoomEffect[6];
    e.zoomStartPercent = r.zoomEffect[7];
    p.mapRelative = r.mapRelative != 0;
    return p;
}

void captureLive(LiveParts live, SaveData& save) {
    map::World& world = live.world;
    MapRecord& m = save.map;
    // The map record is rebuilt from scratch so nothing from an earlier capture remains.
    m = MapRecord{};
    m.number = world.map.number;
    m.scrollX = world.map.scrollX;
    m.scrollY = world.map.scrollY;
    // hasTiles is always set here; applyMap checks it before taking the tiles.
    m.hasTiles = true;
    m.width = world.map.data.width;
    m.height = world.map.data.height;
    m.layers = world.map.data.layers;
    m.tileImages = world.map.tileSet.images;
    m.tileAttributes = world.map.tileSet.attributes;
    m.events.reserve(world.cast.events.size());
    for (const map::Character& c : world.cast.events) m.events.push_back(recordOf(c));
    m.extra = world.map.savedInts;

    save.engine = live.engine;
    // snapshotLoaded is cleared in the copy whatever the live engine holds.
    save.engine.snapshotLoaded = 0;

    VariableRecord& v = save.variables;
    const event::VariableStore& store = live.variables;
    // The value call(1) returns is stored as the random state; applyVariables hands it back
    // through call(2, ...).
    v.randomState = (int32_t)live.random.call(1);
    v.mapSelfVariables = store.mapSelfVariables;
    v.variableSets = store.variableSets;
    v.stringVariables = store.stringVariables;
    v.commonSelfInts = store.commonSelfInts;
    v.commonSelfStrings = store.commonSelfStrings;

    PartyRecord& p = save.party;
    p.hero = recordOf(world.cast.hero);
    p.followers.clear();
    for (const map::Character& f : world.cast.followers) p.followers.push_back(recordOf(f));
    p.followMode = world.cast.copyMode;
    p.heroStepped = world.cast.hero.stepped;
    p.history.assign(world.cast.history.begin(), world.cast.history.end());

    save.pictures.clear();
    save.pictures.reserve(live.pictures.list().size());
    // The picture map is ordered, so records come out in ascending picture number.
    for (const auto& [number, picture] : live.pictures.list()) save.pictures.push_back(recordOf(picture));

    save.changeable.types = live.changeable.types;
    save.changeable.definitions = live.changeable.definitions;
    save.changeable.keepsNames = live.changeable.keepsNames;
    save.changeable.versionMarker = live.changeable.versionMarker;
}

void applyMap(const MapRecord& m, map::World& world) {
    map::GameMap& gm = world.map;
    gm.scrollX = m.scrollX;
    gm.scrollY = m.scrollY;
    data::MapData& d = gm.data;
    // Negative sizes count as 0 so the product cannot wrap; a 20 x 15 map needs 300 cells in every
    // layer.
    const size_t cells = (size_t)std::max(m.width, 0) * (size_t)std::max(m.height, 0);
    // The tiles are taken only when each layer matches that size, otherwise the live tiles stay;
    // the tile set below is applied either way.
    bool fits = m.hasTiles && m.width > 0 && m.height > 0;
    for (const auto& layer : m.layers) fits = fits && layer.size() == cells;
    if (fits) {
        d.width = m.width;
        d.height = m.height;
        d.layers = m.layers;
    }
    gm.tileSet.images = m.tileImages;
    gm.tileSet.attributes = m.tileAttributes;
    // Both change flags are raised so the map picks up the new attributes and graphics.
    gm.tileAttributesChanged = true;
    gm.graphicsChanged = true;
    gm.savedInts = m.extra;
    // The saved characters take the places of the map's events in order.
    const int ts = world.rules.tileSize;
    // Saved records are matched to live events by position; events beyond the shorter list are
    // left alone.
    const size_t n = std::min(m.events.size(), world.cast.events.size());
    for (size_t i = 0; i < n; ++i) {
        map::Character& c = world.cast.events[i];
        applyRecord(m.events[i], c);
        // Draw positions snap to the target position for the tile size, so restored characters do
        // not slide from their old places.
        c.drawX = (int32_t)c.targetDrawX(ts);
        c.drawY = (int32_t)c.targetDrawY(ts);
    }
}

void applyParty(const PartyRecord& p, map::World& world) {
    const int ts = world.rules.tileSize;
    auto put = [ts](const CharacterRecord& r, map::Character& c) {
        applyRecord(r, c);
        c.drawX = (int32_t)c.targetDrawX(ts);
        c.drawY = (int32_t)c.targetDrawY(ts);
    };
    put(p.hero, world.cast.hero);
    // The hero and followers get their fixed ids back whatever the record holds.
    world.cast.hero.id = map::kHeroId;
    for (size_t i = 0; i < p.followers.size() && i < world.cast.followers.size(); ++i) {
        put(p.followers[i], world.cast.followers[i]);
        world.cast.followers[i].id = map::followerId((int)i);
    }
    world.cast.copyMode = p.followMode != 0;
    world.cast.hero.stepped = p.heroStepped != 0;
    world.cast.history.assign(p.history.begin(), p.history.end());
    // Cut to kHistory entries, then padded with 0, so the history always holds exactly kHistory
    // entries.
    if (world.cast.history.size() > map::Characters::kHistory) world.cast.history.resize(map::Characters::kHistory);
    world.cast.history.resize(map::Characters::kHistory, 0);
}

void applyVariables(const VariableRecord& v, event::VariableStore& store, core::GameRandom& random) {
    // The saved random state goes back through call(2, ...).
    random.call(2, (uint32_t)v.randomState);
    store.mapSelfVariables = v.mapSelfVariables;
    store.variableSets = v.variableSets;
    store.stringVariables = v.stringVariables;
    store.commonSelfInts = v.commonSelfInts;
    store.commonSelfStrings = v.commonSelfStrings;
}

void applyPictures(const std::vector<PictureRecord>& pictures, picture::Pictures& live) {
    // Every live picture and cached image is dropped first, so no picture outside the save
    // remains.
    live.reset();
    for (const PictureRecord& r : pictures) live.restore(pictureOf(r));
}

} // namespace save
