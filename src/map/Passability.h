#pragma once
// Whether a character may step from one half tile in a direction: the map's
// edges (unless the map loops there), the attributes of the tiles it leaves and
// enters, and the characters in the way.
#include "map/Character.h"

namespace map {

class Characters;
class GameMap;

// Who may stand in a step's way. A follower retracing the hero's trail goes
// where the hero went: neither the hero, nor the other followers, nor an event
// the hero walks through stops it; the tiles still do.
enum class Blockers { All, Trail };

class Passability {
public:
    Passability(const GameMap& map, const Characters& cast, const MoveRules& rules)
        : map_(map), cast_(cast), rules_(rules) {}

    // The tile test at half tile (x, y) for direction d (0: standing there) with
    // step size s: the footprint row y + 1, columns x and x + 1.
    bool tileAllows(int x, int y, int d, int s) const;
    // One step of `c` from (x, y) in direction d.
    bool canPass(const Character& c, int x, int y, int d, Blockers who = Blockers::All) const;
    // Standing at (x, y): the map edge, fully blocked tiles, quarter bits and
    // characters, as a jump's landing square is tested.
    bool canStand(const Character& c, int x, int y) const;
    // The event stands on a square the hero may enter: it has no graphic or
    // passes through, and its own square is not blocked.
    bool steppable(const Character& event) const;

    // The signed distance a - b along an axis of `span` half tiles, the shorter
    // way around when the axis loops.
    static int shortestDelta(int a, int b, int span, bool loops);

private:
    // Steps 1 to 5 of the test, from (x, y) to (x2, y2) (d is 0 when standing).
    bool passOnce(const Character& c, int x, int y, int x2, int y2, int d, Blockers who = Blockers::All) const;
    bool blockedByCharacters(const Character& c, int x2, int y2, Blockers who) const;

    const GameMap& map_;
    const Characters& cast_;
    const MoveRules& rules_;
};

} // namespace map
