/*
 * Moves characters one step at a time on a half-tile grid, with directions as keypad digits (2
 * down, 4 left, 6 right, 8 up, 1 3 7 9 the diagonals). step runs the optional event-touch check,
 * may turn the character, then hands off to stepOrthogonal or stepDiagonal, which ask Passability
 * and call moved to update the position and, for the hero, the follower trail. The higher-level
 * moves (random, forward, toward or away from the hero, and an event's own wandering) only choose
 * a direction and go through step. Distances use shortestDelta, so looping maps take the shorter
 * way round.
 */
#include "map/Movement.h"

#include "core/GameRandom.h"
#include "map/Characters.h"
#include "map/GameMap.h"

#include <cstdlib>

namespace map {

namespace {

// The four orthogonal directions come first, so random() % 4 picks only those and random() % 8
// adds the diagonals.
constexpr int kEightWays[8] = {2, 4, 6, 8, 1, 3, 7, 9};

} // namespace

uint32_t Movement::random() const { return random_.next(); }

int Movement::deltaX(const Character& c, int x) const {
    // Positions are in half tiles, so the span is twice the map width in tiles.
    return Passability::shortestDelta(c.x, x, 2 * map_.data.width, map_.loopHorizontal);
}

int Movement::deltaY(const Character& c, int y) const {
    return Passability::shortestDelta(c.y, y, 2 * map_.data.height, map_.loopVertical);
}

// Resets idle, so restedEnough counts again from this step. For the hero, the newest direction
// goes to the front of history, and stepped stays set until updateFollowers has used it.
void Movement::moved(Character& c, int d, int dx, int dy) {
    c.x += dx;
    c.y += dy;
    c.idle = 0;
    c.movedThisFrame = true;
    if (!c.isHero) return;
    // The trail the followers retrace; the oldest step is dropped once they have moved.
    cast_.history.insert(cast_.history.begin(), d);
    cast_.latestDirection = d;
    c.stepped = true;
}

bool Movement::stepOrthogonal(Character& c, int d, Blockers who) {
    if (!pass.canPass(c, c.x, c.y, d, who)) return false;
    moved(c, d, stepDx(d, c.stepSize), stepDy(d, c.stepSize));
    return true;
}

bool Movement::stepDiagonal(Character& c, int d, Blockers who) {
    // The diagonal split into its horizontal and vertical parts; for example d = 7 gives h = 4 and
    // v = 8.
    const int h = (d == 1 || d == 7) ? 4 : 6, v = (d == 1 || d == 3) ? 2 : 8;
    const int dx = stepDx(d, c.stepSize), dy = stepDy(d, c.stepSize);
    // Both L-shaped paths must be open: vertical then horizontal from the shifted row, and
    // horizontal then vertical from the shifted column.
    if (pass.canPass(c, c.x, c.y, v, who) && pass.canPass(c, c.x, c.y + dy, h, who) &&
        pass.canPass(c, c.x, c.y, h, who) && pass.canPass(c, c.x + dx, c.y, v, who)) {
        moved(c, d, dx, dy);
        return true;
    }
    // A blocked diagonal may slide along one free axis, vertical first.
    if (!c.slideOnDiagonal && !c.routeSlide) return false;
    // A slide records the axis it took rather than the diagonal, so the hero's trail holds what
    // actually happened.
    if (pass.canPass(c, c.x, c.y, v, who)) {
        moved(c, v, 0, dy);
        return true;
    }
    if (pass.canPass(c, c.x, c.y, h, who)) {
        moved(c, h, dx, 0);
        return true;
    }
    return false;
}

bool Movement::step(Character& c, int d, bool turn, bool touch) {
    // 0, 5 and out-of-range values fail without turning the character.
    if (d < 1 || d > 9 || d == 5) return false;
    // The touch check runs before the step and whether or not the step then succeeds. It fires
    // when the way is blocked or when a contact offset is set.
    if (touch && c.trigger == 4 && onEventTouch) {
        const bool blocked = !pass.canPass(c, c.x, c.y, d);
        if (blocked || c.contactX != 0 || c.contactY != 0)
            onEventTouch(c, c.x + stepDx(d, c.stepSize), c.y + stepDy(d, c.stepSize));
    }
    // Turning happens before the pass test, so a blocked character still faces d.
    if (turn) c.face(d);
    return isDiagonal(d) ? stepDiagonal(c, d, Blockers::All) : stepOrthogonal(c, d, Blockers::All);
}

bool Movement::stepAlongTrail(Character& follower, int d) {
    if (d < 1 || d > 9 || d == 5) return false;
    follower.face(d);
    return isDiagonal(d) ? stepDiagonal(follower, d, Blockers::Trail) : stepOrthogonal(follower, d, Blockers::Trail);
}

void Movement::faceHero(Character& c) {
    const int dx = deltaX(c, cast_.hero.x), dy = deltaY(c, cast_.hero.y);
    if (dx == 0 && dy == 0) return;
    // The 64-bit magnitudes keep abs and the times-three products from overflowing on extreme
    // deltas.
    const int64_t ax = std::abs((int64_t)dx), ay = std::abs((int64_t)dy);
    // Diagonal when neither axis is more than three times the other. For example, dx = -2 and dy =
    // -5 give 5 <= 6, so the character faces 3. The delta is self minus hero, so a negative value
    // means the hero is on the larger side.
    if (dx != 0 && dy != 0 && ax <= 3 * ay && ay <= 3 * ax) {
        c.face(dx < 0 ? (dy < 0 ? 3 : 9) : (dy < 0 ? 1 : 7));
        return;
    }
    // On a tie of the axes this branch picks a vertical facing.
    if (ay >= ax) c.face(dy < 0 ? 2 : 8);
    else c.face(dx < 0 ? 6 : 4);
}

void Movement::faceAwayFromHero(Character& c) {
    const int dx = deltaX(c, cast_.hero.x), dy = deltaY(c, cast_.hero.y);
    if (dx == 0 && dy == 0) return;
    // Facing away has no diagonals; ties go vertical.
    if (std::abs((int64_t)dy) >= std::abs((int64_t)dx)) c.face(dy < 0 ? 8 : 2);
    else c.face(dx < 0 ? 4 : 6);
}

bool Movement::stepRandom(Character& c, bool touch, bool turnAlways) {
    const int d = rules_.eightWay ? kEightWays[random() % 8] : kEightWays[random() % 4];
    // Without turnAlways the character faces d only after a successful step, so a blocked random
    // step leaves its facing unchanged.
    if (turnAlways) return step(c, d, true, touch);
    const bool movedNow = step(c, d, false, touch);
    if (movedNow) c.face(d);
    return movedNow;
}

bool Movement::stepForward(Character& c, bool touch, bool turnAlways) {
    const int d = c.direction;
    if (turnAlways) return step(c, d, true, touch);
    const bool movedNow = step(c, d, false, touch);
    if (movedNow) c.face(d);
    return movedNow;
}

bool Movement::stepToward(Character& c, int x, int y, bool touch) {
    const int dx = deltaX(c, x), dy = deltaY(c, y);
    if (dx == 0 && dy == 0) return false;
    if (rules_.eightWay) {
        // Lets a blocked diagonal slide even when the character has no slideOnDiagonal of its own.
        c.routeSlide = true;
        int d;
        // A delta <= 0 means the target is at or beyond the character on that axis, so it heads
        // toward the larger coordinate (6 or 2).
        if (dx != 0 && dy != 0) d = dx <= 0 ? (dy <= 0 ? 3 : 9) : (dy <= 0 ? 1 : 7);
        else if (dx != 0) d = dx <= 0 ? 6 : 4;
        else d = dy <= 0 ? 2 : 8;
        return step(c, d, true, touch);
    }
    int64_t ax = std::abs((int64_t)dx), ay = std::abs((int64_t)dy);
    // Equal axes are broken at random by making one longer. For example, dx = dy = 3 turns one of
    // them into 4, and that axis is tried first.
    if (ax == ay) (random() & 1 ? ax : ay) += 1;
    const int h = dx <= 0 ? 6 : 4, v = dy <= 0 ? 2 : 8;
    // The second axis is tried only when it has some distance to cover.
    if (ax > ay) return step(c, h, true, touch) || (dy != 0 && step(c, v, true, touch));
    return step(c, v, true, touch) || (dx != 0 && step(c, h, true, touch));
}

bool Movement::stepAwayFromHero(Character& c) {
    const int dx = deltaX(c, cast_.hero.x), dy = deltaY(c, cast_.hero.y);
    if (dx == 0 && dy == 0) return false;
    int64_t ax = std::abs((int64_t)dx), ay = std::abs((int64_t)dy);
    if (ax == ay) (random() & 1 ? ax : ay) += 1;
    // The directions are reversed from stepToward. No touch argument is passed, so these steps run
    // no event-touch check.
    const int h = dx <= 0 ? 4 : 6, v = dy <= 0 ? 8 : 2;
    if (ax > ay) return step(c, h, true) || (dy != 0 && step(c, v, true));
    return step(c, v, true) || (dx != 0 && step(c, h, true));
}

void Movement::moveRandomly(Character& c) {
    // Four of six draws step at random, one steps forward, and one resets idle so the event waits
    // a whole rest period again.
    switch (random() % 6) {
        case 4: stepForward(c, true); break;
        case 5: c.idle = 0; break;  // waits another period
        default: stepRandom(c, true); break;
    }
}

void Movement::moveTowardHero(Character& c) {
    const int64_t dx = deltaX(c, cast_.hero.x), dy = deltaY(c, cast_.hero.y);
    // At a Manhattan distance of 20 half tiles or more the event only wanders. Nearer in, it steps
    // toward the hero in four of six draws, at random in one and forward in one.
    if (std::abs(dx) + std::abs(dy) >= 20) {
        stepRandom(c, true);
        return;
    }
    switch (random() % 6) {
        case 4: stepRandom(c, true); break;
        case 5: stepForward(c, true); break;
        default: stepToward(c, cast_.hero.x, cast_.hero.y, true); break;
    }
}

} // namespace map
