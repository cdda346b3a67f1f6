#pragma once
// Everyone on the map: the hero with the five party followers and the trail of
// steps they retrace, and one character per map event in the map's order.
#include "map/Character.h"

#include <array>
#include <vector>

namespace map {

class Characters {
public:
    static constexpr int kFollowers = 5;
    static constexpr size_t kHistory = 100;

    // A new play cycle: a fresh party at the origin, no map events.
    void reset(const MoveRules& rules);

    // The hero (-2), follower i (-3 - i) or the first map event with that number; null when absent.
    Character* find(int id);
    const Character* find(int id) const;
    // Index into `events` of the first map event with that number, -1 when absent.
    int eventIndex(int number) const;

    // Every follower on the hero's square; the trail forgets every step.
    void gather();
    // The direction the hero stepped `back` steps ago (newest is 0); 0 past the trail.
    int trailAt(size_t back) const { return back < history.size() ? history[back] : 0; }

    Character hero;
    std::array<Character, kFollowers> followers;
    std::vector<Character> events;  // map events in map order (sorted by number)
    std::vector<int> history;       // the hero's step directions, newest first
    bool copyMode = false;          // followers copy the hero's latest step instead of retracing
    int latestDirection = 0;        // the hero's latest step
};

} // namespace map
