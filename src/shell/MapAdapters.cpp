/*
 * Adapts the map world to the interfaces the interpreters, the variable store and the map itself
 * call through. MapCharacterWorld and MapCharacterQuery read and change the characters, pages and
 * tiles held in a map::World. RuntimeWorldHost passes the map's requests on to the Runtime's
 * variables, system database, sound player and main interpreter. The adapters keep no state of
 * their own beyond the reference they wrap, so every answer reflects the world as it stands at the
 * moment of the call.
 */
#include "shell/MapAdapters.h"

#include "audio/SoundPlayer.h"
#include "map/CharacterSprite.h"
#include "map/ContactChecks.h"
#include "map/MapTiles.h"
#include "shell/Runtime.h"

#include <algorithm>

namespace shell {

// ---- the interpreters' view ----

int32_t MapCharacterWorld::tagAt(int x, int y) const {
    const map::GameMap& m = world_.map;
    const std::vector<uint8_t>& tags = m.tileSet.tags;
    auto inside = [&](int x2, int y2) {
        // Coordinates are in half tiles, so the map spans twice its width and height in tiles. An
        // unloaded map has no inside points, and tagAt then returns 0.
        return m.loaded && x2 >= 0 && y2 >= 0 && x2 < 2 * m.data.width && y2 < 2 * m.data.height;
    };
    // Layers are tried from 2 down to 0, and the first layer with a nonzero tag wins. Within a
    // layer the larger of the two tags counts. For (4, 6) the points looked at are (4, 7) and (5,
    // 7).
    for (int layer = 2; layer >= 0; --layer) {
        int best = 0;
        for (int dx : {0, 1}) {
            const int px = x + dx, py = y + 1;
            if (!inside(px, py)) continue;
            const int n = map::tileSetTileNumberAt(m.data, px, py, layer);
            // A negative tile number, or one past the end of the tag table, is skipped and adds
            // nothing.
            if (n >= 0 && (size_t)n < tags.size()) best = std::max<int>(best, tags[(size_t)n]);
        }
        if (best != 0) return best;
    }
    return 0;
}

int32_t MapCharacterWorld::field(int id, int selector) const {
    const map::Character* c = world_.cast.find(id);
    if (!c) return -1;
    const int ts = world_.rules.tileSize;
    const map::GameMap& m = world_.map;
    const data::EventPage* page = nullptr;
    // Only map events (id 0 and up) that are not erased get a page. The hero and followers, or an
    // erased event, read 0 for every page-based selector.
    if (id >= 0 && !c->erased) page = world_.pages.activePage((size_t)world_.cast.eventIndex(id));
    // Bytes 1 and 2 are read only when the page has at least three bytes; a shorter page reads 0.
    auto pageByte = [&](size_t i) { return page && page->bytes.size() >= 3 ? (int32_t)page->bytes[i] : 0; };
    switch (selector) {
        case 0: return c->x / 2;
        case 1: return c->y / 2;
        case 2: return c->x;
        case 3: return c->y;
        case 4: return c->heightOffset;
        case 5: return c->direction;
        // The draw position is taken relative to the scroll and divided by 4. Then half a tile and
        // the character's offset are added; selector 7 adds a whole tile instead, which places it
        // at the feet.
        case 6: return (int32_t)(((int64_t)c->drawX - m.scrollX) / 4 + ts / 2 + c->offsetX);
        case 7: return (int32_t)(((int64_t)c->drawY - m.scrollY) / 4 + ts + c->offsetY);
        case 8:
            if (id < 0) return c->shadow;
            return page && !page->bytes.empty() ? page->bytes[0] : 0;
        case 9: return tagAt(c->x, c->y);
        case 10: return c->id;
        case 11: {
            const map::SpritePlace p = map::spritePlace(*c, m, ts);
            // Visible means within a 21 by 17 tile screen, allowing one tile of margin on each
            // side. With a 16 tile size, x must lie between -16 and 336, both excluded.
            return p.x > -ts && p.x < 21 * ts && p.feet > -ts && p.feet < 17 * ts ? 1 : 0;
        }
        case 12: return page ? c->page + 1 : 0;
        case 13: return page ? c->trigger : 0;
        case 14: return pageByte(1);
        case 15: return pageByte(2);
        default: return 0;
    }
}

bool MapCharacterWorld::eraseEvent(int number, int fadeFrames) {
    const int i = world_.cast.eventIndex(number);
    // An id that is not a map event on this map erases nothing and returns false.
    if (i < 0) return false;
    world_.pages.erase((size_t)i, fadeFrames);
    return true;
}

void MapCharacterWorld::restoreDirection(int number) {
    map::Character* c = world_.cast.find(number);
    if (!c || !c->turnedToHero) return;
    c->turnedToHero = false;
    // A fixed direction, or a saved direction of 0, leaves the character facing the hero. The flag
    // is still cleared in either case.
    if (!c->directionFix && c->savedDirection != 0) c->direction = (int16_t)c->savedDirection;
}

int32_t MapCharacterWorld::mapQuery(int query, int x, int y, bool halfTiles) const {
    const map::GameMap& m = world_.map;
    switch (query) {
        case 0: return tagAt(x, y);
        case 1:
            for (const map::Character& e : world_.cast.events) {
                // With halfTiles the raw half-tile positions must match; otherwise both are halved
                // to whole tiles first. The first event in list order wins.
                const bool here = halfTiles ? (e.x == x && e.y == y) : (e.x / 2 == x && e.y / 2 == y);
                if (here) return e.id;
            }
            return -1;
        case 2: {
            // Any event with a graphic: the hero stands in its way.
            map::Character probe = map::Character::make(INT32_MIN, world_.rules);
            probe.tileGraphic = 0;
            return world_.movement.pass.canStand(probe, x, y) ? 0 : 1;
        }
        case 3: return world_.movement.pass.canStand(world_.cast.hero, x, y) ? 0 : 1;
        case 4: {
            if (!m.loaded || x < 0 || y < 0 || x >= 2 * m.data.width || y >= 2 * m.data.height) return 0;
            for (int layer : {2, 1}) {
                const int n = map::tileSetTileNumberAt(m.data, x, y, layer);
                if (n != 0) return n;
            }
            // The upper layers count only when they hold a nonzero tile number. When both are 0,
            // layer 0's number is returned, whatever it is.
            return map::tileSetTileNumberAt(m.data, x, y, 0);
        }
        default: return 0;
    }
}

int32_t MapCharacterWorld::eventUnderMouse(int mouseX, int mouseY) const {
    const map::GameMap& m = world_.map;
    const int ts = world_.rules.tileSize;
    int32_t found = -1;
    for (const map::Character& e : world_.cast.events) {
        if (e.erased) continue;
        const int64_t left = ((int64_t)e.drawX - m.scrollX) / 4, top = ((int64_t)e.drawY - m.scrollY) / 4;
        // The lower half of the event's tile, or the whole tile when it stands half a row higher.
        const int64_t from = (e.y & 1) ? top : top + ts / 2;
        // Among overlapping events the lowest id wins, independent of list order. Erased events
        // are never hit.
        if (mouseX >= left && mouseX < left + ts && mouseY >= from && mouseY < top + ts && (found < 0 || e.id < found))
            found = e.id;
    }
    return found;
}

const data::MapEvent* MapCharacterWorld::mapEvent(int number) const {
    const int i = world_.cast.eventIndex(number);
    // The index must also fall within the map data's events. A cast index with no matching record
    // gives null.
    return i >= 0 && (size_t)i < world_.map.data.events.size() ? &world_.map.data.events[(size_t)i] : nullptr;
}

int MapCharacterWorld::pageCount(int eventNumber) const {
    const data::MapEvent* e = mapEvent(eventNumber);
    return e ? (int)e->pages.size() : -1;
}

const data::CommandList* MapCharacterWorld::pageCommands(int eventNumber, int page) const {
    const data::MapEvent* e = mapEvent(eventNumber);
    return e && page >= 0 && (size_t)page < e->pages.size() ? &e->pages[(size_t)page].commands : nullptr;
}

const data::CommandList* MapCharacterWorld::activePageCommands(int eventNumber) const {
    const int i = world_.cast.eventIndex(eventNumber);
    // Erased events, and events with no active page, have no commands.
    if (i < 0 || world_.cast.events[(size_t)i].erased) return nullptr;
    const data::EventPage* page = world_.pages.activePage((size_t)i);
    return page ? &page->commands : nullptr;
}

void MapCharacterWorld::requestStart(int eventNumber) {
    const int i = world_.cast.eventIndex(eventNumber);
    // The same request a touch or the confirm key raises.
    if (i >= 0) map::ContactChecks::request(world_.cast.events[(size_t)i]);
}

int MapCharacterWorld::takeStartRequest(bool* autoRun) {
    for (map::Character& e : world_.cast.events) {
        if (!e.startRequested) continue;
        // The first requesting event in list order is returned. An autorun event keeps its request
        // and its facing.
        const bool automatic = e.trigger == map::kAutoRun;
        if (autoRun) *autoRun = automatic;
        if (!automatic) {
            // An automatic page asks again by itself; any other turns to the hero.
            e.startRequested = false;
            // The direction is saved only on the first turn. A second start before
            // restoreDirection therefore keeps the original facing rather than the hero-facing
            // one.
            if (!e.turnedToHero) e.savedDirection = e.direction;
            e.turnedToHero = true;
            world_.movement.faceHero(e);
        }
        return e.id;
    }
    return -1;
}

void MapCharacterWorld::place(int id, int x, int y) {
    if (map::Character* c = world_.cast.find(id)) world_.place(*c, x, y);
}

namespace {

// The party member (0 the hero, 1..5 the followers); null for any other number.
map::Character* partyMember(map::Characters& cast, int m) {
    if (m == 0) return &cast.hero;
    if (m >= 1 && m <= map::Characters::kFollowers) return &cast.followers[(size_t)m - 1];
    return nullptr;
}

} // namespace

std::string MapCharacterWorld::memberGraphic(int m) const {
    const map::Character* c = partyMember(world_.cast, m);
    return c ? c->graphicFile : std::string();
}

void MapCharacterWorld::setMemberGraphic(int m, std::string_view file) {
    if (map::Character* c = partyMember(world_.cast, m)) c->graphicFile.assign(file);
}

void MapCharacterWorld::resetFollowerShadows() {
    for (map::Character& f : world_.cast.followers) f.shadow = world_.cast.hero.shadow;
}

void MapCharacterWorld::setCopyMode(bool on) {
    world_.cast.copyMode = on;
    world_.cast.latestDirection = 0;
}

void MapCharacterWorld::setPartyOpacity(int opacity) {
    world_.cast.hero.opacity = (int16_t)opacity;
    for (map::Character& f : world_.cast.followers) f.opacity = (int16_t)opacity;
}

void MapCharacterWorld::startFlash(int id, int32_t colour, int frames) {
    if (map::Character* c = world_.cast.find(id)) c->startFlash(colour, frames);
}

void MapCharacterWorld::startShake(int id, int amplitudeX, int amplitudeY, int swings, int halfPeriod) {
    if (map::Character* c = world_.cast.find(id)) c->startShake(amplitudeX, amplitudeY, swings, halfPeriod);
}

// ---- the variable store's view ----

bool MapCharacterQuery::coords(int id, event::CharacterCoords& out) const {
    // Negative ids other than the hero's are refused, and so are ids the cast does not know.
    if (id != map::kHeroId && id < 0) return false;
    const map::Character* c = world_.cast.find(id);
    if (!c) return false;
    out = {c->x, c->y, c->heightOffset};
    return true;
}

void MapCharacterQuery::setCoord(int id, event::CoordField field, int32_t value) {
    if (id != map::kHeroId && id < 0) return;
    map::Character* c = world_.cast.find(id);
    if (!c) return;
    // The character walks to a new target; its shown position follows.
    const int32_t v = std::clamp(value, -map::kMaxHalfTile, map::kMaxHalfTile);
    switch (field) {
        case event::CoordField::X: c->x = v; break;
        case event::CoordField::Y: c->y = v; break;
        case event::CoordField::HeightOffset: c->heightOffset = value; break;
    }
}

bool MapCharacterQuery::heroBetweenTiles() const { return world_.cast.hero.inMotion(world_.rules.tileSize); }

map::Character* MapCharacterQuery::member(int m) const { return partyMember(world_.cast, m); }

std::string MapCharacterQuery::partyGraphic(int m) const {
    const map::Character* c = member(m);
    return c ? c->graphicFile : std::string();
}

void MapCharacterQuery::setPartyGraphic(int m, std::string_view file) {
    if (map::Character* c = member(m)) c->graphicFile.assign(file);
}

// ---- the player as the map sees it ----

int32_t RuntimeWorldHost::readInt(int32_t v) { return rt_.variables.readInt(v); }

void RuntimeWorldHost::writeInt(int32_t v, int32_t value) { rt_.variables.writeInt(v, value); }

void RuntimeWorldHost::conditionsChanged() { rt_.eventContext.conditionsDirty = true; }

namespace {

// A file name from item 0 of a system database entry; empty when there is none.
std::string systemFileName(Runtime& rt, int type, int entry) {
    data::Database& system = rt.databases.system;
    // An entry with no item 0, or a type whose item 0 is not a string, gives an empty name without
    // reading.
    if (!system.hasCell(type, entry, 0) || system.itemKind(type, 0) != data::kDbString) return {};
    return system.readStringCell(type, entry, 0, rt.errors);
}

} // namespace

// Type 8 holds character graphics and type 9 shadow graphics; both are looked up through
// systemFileName.
std::string RuntimeWorldHost::characterGraphic(int entry) { return systemFileName(rt_, 8, entry); }

std::string RuntimeWorldHost::shadowGraphic(int number) { return systemFileName(rt_, 9, number); }

// The effect channel, as the sound command plays an effect: no delay, from the start.
void RuntimeWorldHost::playSound(int number) {
    // Without a sound player the request is dropped.
    if (rt_.sound) rt_.sound->playSound(audio::kSe, number, 0, 0);
}

bool RuntimeWorldHost::mainInterpreterBusy() const { return rt_.events.main().isRunning(); }

} // namespace shell
