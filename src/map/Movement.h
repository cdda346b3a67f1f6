#pragma once
// One-step moves of characters in eight directions with their facing rules,
// turning toward or away from the hero, and the moves a map event makes by
// itself: at random, toward the hero, forward.
#include "map/Passability.h"

#include <functional>

namespace core {
class GameRandom;
}

namespace map {

class Movement {
public:
    Movement(const GameMap& map, Characters& cast, const MoveRules& rules, core::GameRandom& random)
        : pass(map, cast, rules), map_(map), cast_(cast), rules_(rules), random_(random) {}

    // One step; with `turn` the character faces d first (even when blocked).
    // `touch` asks for the event-touch check of the step's destination. True when it moved.
    bool step(Character& c, int d, bool turn, bool touch = false);
    // A follower's step along the hero's trail (turning first): only the tiles
    // and the events that would stop the hero stand in its way.
    bool stepAlongTrail(Character& follower, int d);
    // Facing rules toward and away from the hero (the shorter way on looping maps).
    void faceHero(Character& c);
    void faceAwayFromHero(Character& c);
    // Distance to a point in half tiles, the shorter way across a looping seam.
    int deltaX(const Character& c, int x) const;
    int deltaY(const Character& c, int y) const;

    // A step in a random direction: eight or four ways as the game moves. Without
    // `turnAlways` the character turns only when it moves.
    bool stepRandom(Character& c, bool touch = false, bool turnAlways = true);
    // Toward a half-tile point; on four-way games the longer axis first.
    bool stepToward(Character& c, int x, int y, bool touch = false);
    bool stepAwayFromHero(Character& c);
    bool stepForward(Character& c, bool touch = false, bool turnAlways = true);
    // The moves of a map event by itself: 2 random, 3 toward the hero.
    void moveRandomly(Character& c);
    void moveTowardHero(Character& c);

    uint32_t random() const;

    Passability pass;
    // Set for the event-touch check (a trigger-4 event about to step to x, y).
    std::function<void(Character&, int x, int y)> onEventTouch;

private:
    bool stepOrthogonal(Character& c, int d, Blockers who);
    bool stepDiagonal(Character& c, int d, Blockers who);
    void moved(Character& c, int d, int dx, int dy);

    const GameMap& map_;
    Characters& cast_;
    const MoveRules& rules_;
    core::GameRandom& random_;
};

} // namespace map
