/*
 * Owns the map, view, camera, movement, pages, routes, contacts and cast, and runs them each
 * frame. The constructor routes page changes and event-touch checks into contacts. setUp loads a
 * map and builds one character per map event, placing each one and choosing its page. Each frame,
 * updateEvent handles erase fades, motion, an event's own movement and contacts. updateParty
 * handles input, hero motion, followers, the camera, the hero's routes and the contacts after a
 * step, in that order.
 */
#include "map/World.h"

#include "core/ErrorReporter.h"
#include "core/Text.h"

#include <algorithm>

namespace map {

World::World(kit::Kit& kit, core::ErrorReporter& errors, core::GameRandom& random)
    : map(kit, errors),
      view(kit, errors),
      camera(map),
      movement(map, cast, rules, random),
      pages(map.data, cast, rules),
      routes(movement, cast, rules, errors),
      contacts(map, cast, movement.pass),
      errors_(errors) {
    setHost(*host_);
    cast.reset(rules);
    // After a page change to a chosen page (index >= 0), the auto and overlap contact checks run
    // before the outside callback.
    pages.onPageChanged = [this](size_t index) {
        if (cast.events[index].page >= 0) contacts.autoAndOverlap(cast.events[index]);
        if (onPageChanged) onPageChanged(index);
    };
    movement.onEventTouch = [this](Character& e, int x, int y) { contacts.eventTouch(e, x, y); };
}

void World::setHost(WorldHost& host) {
    host_ = &host;
    pages.setHost(host);
    routes.setHost(host);
    contacts.setHost(host);
}

void World::startPlayCycle(const MoveRules& r) {
    rules = r;
    // The new rules are stored before cast.reset so the reset uses them.
    camera.setTileSize(r.tileSize);
    camera.clearScroll();
    camera.waitRequested = false;
    cast.reset(rules);
    map.reset();
    view.releaseGraphics();
    view.resetSprites();
}

bool World::setUp(int number) {
    camera.clearScroll();
    // Events are rebuilt only when the map set-up succeeds.
    if (!setUpMap(map, view, number)) return false;
    buildEvents();
    return true;
}

void World::buildEvents() {
    cast.events.clear();
    cast.events.reserve(map.data.events.size());
    // Event characters are created in map order, so index i in cast.events always matches
    // map.data.events[i], which pages.select relies on.
    for (const data::MapEvent& e : map.data.events) cast.events.push_back(Character::make(e.number, rules));
    for (size_t i = 0; i < cast.events.size(); ++i) {
        const data::MapEvent& e = map.data.events[i];
        Character& c = cast.events[i];
        place(c, e.x, e.y);
        // Option bit 6 of the first page: the event stands half a row higher.
        if (!e.pages.empty() && (e.pages[0].route.pageOptions & 0x40)) c.placeAt(c.x, c.y - 1, rules.tileSize);
        // No page chosen yet: also "none" is applied (nothing to show, passes through).
        c.page = kPageNotChosen;
        pages.select(i);
    }
}

void World::place(Character& c, int tileX, int tileY) {
    const int w = std::max(map.data.width, 1), h = std::max(map.data.height, 1);
    // Out-of-range tiles show an error and are clamped. For example, tile x 25 on a 20-wide map
    // becomes 19. A width or height of 0 counts as 1.
    if (tileX < 0 || tileY < 0 || tileX >= w || tileY >= h) {
        errors_.showErrorScreen(
            core::formatText("エラー：キャラクターをマップ外[X%d Y%d](Map%d)に場所移動させようとしました",
                             {tileX, tileY, map.number}),
            core::formatText("強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です", {w - 1, h - 1}), "");
        tileX = std::clamp(tileX, 0, w - 1);
        tileY = std::clamp(tileY, 0, h - 1);
    }
    // Tiles are two half tiles wide, so tile coordinates double.
    c.placeAt(tileX * 2, tileY * 2, rules.tileSize);
}

void World::placeParty(int tileX, int tileY) {
    place(cast.hero, tileX, tileY);
    // Centres the camera on the hero's tile, then gathers the followers onto it.
    camera.centreOn(cast.hero.x / 2, cast.hero.y / 2);
    cast.gather();
}

void World::motion(Character& c) {
    c.updateMotion(rules);
    // wait counts down by the frame step, and a forced route runs only once it has run out. The
    // hero is left out here because updateParty runs the hero's routes.
    if (c.wait > 0) c.wait -= rules.frameStep;
    else if (c.routeActive && !c.isHero) routes.runStep(c, false);
}

void World::wrap(Character& c, bool moveCamera) {
    const int ts = rules.tileSize;
    auto wrapAxis = [&](bool loops, int span, int32_t& pos, int32_t& shown, int64_t target, int32_t& scroll) {
        // Wraps only on a looping axis, only when the character is drawn at its target (not
        // mid-step), and only when its position is out of range.
        if (!loops || span <= 0 || shown != target || (pos >= 0 && pos < span)) return;
        int64_t turns = pos / span;
        // Floor division: pos = -1 on span 40 gives turns = -1 and pos = 39.
        if (pos % span < 0) --turns;
        // The drawn position, and with moveCamera the scroll, shift by the same amount so nothing
        // visibly jumps.
        const int64_t shift = turns * span * 2 * ts;
        pos = (int32_t)(pos - turns * span);
        shown = (int32_t)(shown - shift);
        if (moveCamera) scroll = (int32_t)(scroll - shift);
    };
    wrapAxis(map.loopHorizontal, 2 * map.data.width, c.x, c.drawX, c.targetDrawX(ts), map.scrollX);
    wrapAxis(map.loopVertical, 2 * map.data.height, c.y, c.drawY, c.targetDrawY(ts), map.scrollY);
}

bool World::restedEnough(const Character& c) {
    // For example, frequency 3 needs idle above 180. The 64-bit products avoid overflow.
    return (int64_t)c.idle > (int64_t)c.frequency * c.frequency * 20;
}

void World::updateEvents(bool eventsMayMove) {
    for (size_t i = 0; i < cast.events.size(); ++i) updateEvent(i, eventsMayMove);
}

void World::updateEvent(size_t index, bool eventsMayMove) {
    if (index >= cast.events.size()) return;
    Character& e = cast.events[index];
    e.movedThisFrame = false;
    // eraseDuration -1 means no fade. When eraseTime drops below 1, the event is marked erased and
    // its page is chosen again.
    if (e.eraseDuration != -1 && !e.erased) {
        if (e.eraseTime < 1) {
            e.erased = true;
            pages.select(index);
        }
        e.eraseTime -= rules.frameStep;
        // Opacity falls linearly from eraseFrom; eraseFrom 255, time 15 and duration 30 give 127.
        const int64_t opacity = (int64_t)e.eraseFrom * e.eraseTime / std::max(e.eraseDuration, 1);
        e.opacity = (int16_t)std::clamp<int64_t>(opacity, 0, 255);
    }
    motion(e);
    if (eventsMayMove && restedEnough(e)) {
        // Move type 1 runs the event's own route in event form, 2 wanders and 3 heads toward the
        // hero, each only after enough rest.
        if (e.moveType == 1) routes.runStep(e, true);
        else if (e.moveType == 2) movement.moveRandomly(e);
        else if (e.moveType == 3) movement.moveTowardHero(e);
    }
    // Events wrap without moving the camera; contacts are checked at their new position.
    wrap(e, false);
    contacts.autoAndOverlap(e);
}

bool World::fading(size_t index) const {
    return index < cast.events.size() && cast.events[index].eraseDuration != -1 && !cast.events[index].erased;
}

void World::updateFollowers(const PartyFrame& frame) {
    const Character& h = cast.hero;
    // Spacing is at least 1. Follower i reads the trail entry at spacing * (i + 1).
    const size_t spacing = (size_t)std::max(frame.stepSpacing, 1);
    for (size_t i = 0; i < cast.followers.size(); ++i) {
        Character& f = cast.followers[i];
        f.movedThisFrame = false;
        f.speed = h.speed;
        const int32_t shadow = frame.followerShadows[i];
        // -1 copies the hero's shadow, values below -1 become 255, and other values are cast to 8
        // bits.
        f.shadow = shadow == -1 ? h.shadow : shadow < -1 ? 255 : (uint8_t)shadow;
        if (h.stepped && frame.followersActive) {
            // In copy mode every follower repeats the hero's latest direction; a 0 entry means no
            // step.
            const int d = cast.copyMode ? cast.latestDirection : cast.trailAt(spacing * (i + 1));
            if (d != 0) movement.stepAlongTrail(f, d);
        }
        motion(f);
        wrap(f, false);
    }
    // The trail is trimmed only after every follower has read it, and stepped is cleared so
    // followers move once per hero step.
    if (cast.history.size() > Characters::kHistory) cast.history.resize(Characters::kHistory);
    cast.hero.stepped = false;
}

void World::updateParty(const PartyFrame& frame) {
    Character& h = cast.hero;
    const int ts = rules.tileSize;
    // Input is read only if the hero was at rest when the frame began.
    const bool movingAtStart = h.inMotion(ts);
    h.shadow = (uint8_t)frame.heroShadow;
    h.movedThisFrame = false;
    auto mayAct = [&] { return !frame.eventRunning && !h.routeActive && !frame.windowBusy && !frame.transitionStopsHero; };
    if (!movingAtStart && mayAct()) {
        const int d = rules.eightWay ? frame.dir8 : frame.dir4;
        if (d >= 1 && d <= 9 && d != 5) {
            // The bump is reported for the destination before the step, even if the step then
            // fails.
            contacts.bumpInto(h.x + stepDx(d, h.stepSize), h.y + stepDy(d, h.stepSize));
            movement.step(h, d, true);
        }
    }
    // The camera follows the change in drawn position caused by this frame's motion.
    const int64_t beforeX = h.drawX, beforeY = h.drawY;
    motion(h);
    updateFollowers(frame);
    if (!frame.cameraLocked) camera.follow(beforeX, beforeY, h.drawX, h.drawY);
    wrap(h, !frame.cameraLocked);
    // The hero's own route, then a forced one.
    if ((!frame.eventRunning || frame.eventsMoveDuringEvents) && h.moveType == 1 && restedEnough(h))
        routes.runStep(h, false);
    // The forced route runs after the hero's own route, so both may run a step in the same frame.
    if (h.routeActive) routes.runStep(h, false);
    // Contacts wait until the hero is at rest. afterHeroStep runs only if the hero moved this
    // frame or was moving when the frame began.
    if (h.inMotion(ts)) return;
    if (movingAtStart || h.movedThisFrame) contacts.afterHeroStep();
    if (mayAct() && frame.confirmPressed) contacts.confirm();
}

void World::draw() {
    view.draw(map, cast, rules, *host_);
    // Cleared after the view has drawn, so the view sees the flag for one frame.
    map.graphicsChanged = false;
}

bool World::anyMovingByRoute() const {
    // Checks the hero, then every follower, then every event.
    if (cast.hero.routeActive) return true;
    for (const Character& f : cast.followers)
        if (f.routeActive) return true;
    for (const Character& e : cast.events)
        if (e.routeActive) return true;
    return false;
}

} // namespace map
