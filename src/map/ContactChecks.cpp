/*
 * Decides when map events ask to start. Each entry point compares the hero's position, the square
 * in front of it or a target square with each event's contact range (contactX columns either side,
 * contactY rows either side, and one more row below for full-height events). It then filters by
 * trigger kind and by whether the event is steppable, and only sets the start request through
 * request(). Every check except autoAndOverlap returns early while the main interpreter is busy.
 */
#include "map/ContactChecks.h"

#include "data/TileSet.h"
#include "map/Characters.h"
#include "map/GameMap.h"
#include "map/MapTiles.h"
#include "map/WorldHost.h"

#include <cstdlib>

namespace map {

namespace {

bool within(int64_t v, int64_t from, int64_t to) { return v >= from && v <= to; }

// A front coordinate past the map's far edge comes round to the near one.
int aroundEdge(int v, int size) {
    // With size 20 the span is 40, so 40 becomes 1 and -2 becomes 38; the final max turns anything
    // still negative into 0.
    const int64_t span = 2LL * size;
    int64_t r = v;
    if (r >= span - 1) r -= span - 1;
    if (r < 0) r += span;
    return (int)std::max<int64_t>(r, 0);
}

} // namespace

void ContactChecks::request(Character& e) {
    // EventPages::erase sets eraseDuration to 0 or more and apply resets it to -1, so an event
    // being erased never asks.
    if (e.hasCommands && e.eraseDuration == -1) e.startRequested = true;
}

// Without a host nothing counts as busy.
bool ContactChecks::busy() const { return host_ && host_->mainInterpreterBusy(); }

bool ContactChecks::rowMatches(const Character& e, int y) {
    // With contactY 1 and y 5 this matches rows 4 to 6, and row 7 too for a full-height event; the
    // 64-bit bounds keep large ranges from overflowing.
    return within(e.y, (int64_t)y - e.contactY, (int64_t)y + e.contactY) ||
           (e.fullHeight && e.y == (int64_t)y + e.contactY + 1);
}

void ContactChecks::afterHeroStep() {
    if (busy()) return;
    const Character& h = cast_.hero;
    for (Character& e : cast_.events) {
        if (e.trigger != kHeroTouch && e.trigger != kEventTouch) continue;
        // Event-touch events reach one column further: with contactX 0 a hero-touch event needs
        // the hero's column, and an event-touch event also accepts the neighbouring columns.
        const int reach = e.contactX + (e.trigger == kEventTouch ? 1 : 0);
        // Only events the hero can stand on are touched here; blocking touch events start in
        // bumpInto instead.
        if (rowMatches(e, h.y) && std::llabs((int64_t)e.x - h.x) <= reach && !e.jumping() && pass_.steppable(e))
            request(e);
    }
}

bool ContactChecks::checkAt(int fx, int fy) {
    for (Character& e : cast_.events) {
        // The first blocking match wins, so at most one event starts per square tried.
        if (e.trigger != kCheck && e.trigger != kAutoRun && e.trigger != kParallel) continue;
        if (std::llabs((int64_t)e.x - fx) <= (int64_t)e.contactX + 1 && rowMatches(e, fy) && !e.jumping() &&
            !pass_.steppable(e)) {
            request(e);
            return true;
        }
    }
    return false;
}

bool ContactChecks::counterNear(int fx, int fy) const {
    // Looks at three columns (fx-1 to fx+1) and two rows (fy and fy+1) on all three layers; tile
    // numbers outside the attribute list are skipped.
    const std::vector<int32_t>& attributes = map_.tileSet.attributes;
    for (int y = fy; y <= fy + 1; ++y)
        for (int x = fx - 1; x <= fx + 1; ++x)
            for (int layer = 0; layer < 3; ++layer) {
                const int n = tileSetTileNumberAt(map_.data, x, y, layer);
                if (n >= 0 && (size_t)n < attributes.size() && (attributes[(size_t)n] & data::kCounter)) return true;
            }
    return false;
}

void ContactChecks::confirm() {
    if (busy() || !map_.loaded) return;
    const Character& h = cast_.hero;
    // Check events the hero stands on.
    for (Character& e : cast_.events)
        if (e.trigger == kCheck && rowMatches(e, h.y) && std::llabs((int64_t)e.x - h.x) <= e.contactX &&
            !e.jumping() && pass_.steppable(e))
            request(e);
    // The event in front of the hero; across a counter one step further, then
    // half a tile further still.
    const int d = h.direction;
    int dx = stepDx(d, h.stepSize), dy = stepDy(d, h.stepSize);
    // A full-height hero facing up looks two rows up.
    if (h.fullHeight && dy < 0) dy = -2;
    const int fx = aroundEdge(h.x + dx, map_.data.width), fy = aroundEdge(h.y + dy, map_.data.height);
    // The further tries happen only when nothing answered at the front square and a counter tile
    // is nearby.
    if (checkAt(fx, fy) || !counterNear(fx, fy)) return;
    if (checkAt(fx + dx, fy + dy)) return;
    // Only the first front square is wrapped around the map edge; these further squares are not.
    checkAt(fx + dx + stepDx(d, 1), fy + dy + stepDy(d, 1));
}

void ContactChecks::bumpInto(int x, int y) {
    if (busy()) return;
    for (Character& e : cast_.events) {
        if (e.trigger != kHeroTouch && e.trigger != kEventTouch) continue;
        const int64_t reach = (int64_t)e.contactX + 1;
        // The target square is tested, not the hero's own position, and only touch events that
        // block.
        if (within(e.x, x - reach, x + reach) && rowMatches(e, y) && !e.jumping() && !pass_.steppable(e)) request(e);
    }
}

void ContactChecks::eventTouch(Character& e, int x, int y) {
    if (busy()) return;
    const Character& h = cast_.hero;
    const int64_t reach = (int64_t)e.contactX + 1;
    // With contactY 0 and the hero on row 10, the event's row y must be 10, or 9 for a full-height
    // hero.
    const bool rows = within(h.y, (int64_t)y - e.contactY, (int64_t)y + e.contactY) ||
                      (h.fullHeight && (int64_t)y == (int64_t)h.y - e.contactY - 1);
    if (within(h.x, x - reach, x + reach) && rows && !e.jumping() && !pass_.steppable(e)) request(e);
}

void ContactChecks::autoAndOverlap(Character& e) {
    // Automatic events ask on every call; an event-touch event asks only when it stands exactly on
    // the hero's square.
    if (e.trigger == kAutoRun) request(e);
    else if (e.trigger == kEventTouch && e.x == cast_.hero.x && e.y == cast_.hero.y && !e.jumping() &&
             pass_.steppable(e))
        request(e);
}

} // namespace map
