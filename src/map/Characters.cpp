/*
 * Holds the hero, a fixed array of followers and the map events, and finds any of them by id. -2
 * is the hero, -3 and below are followers by index, and non-negative ids are found by binary
 * search over events. reset rebuilds the party with the game defaults and clears the events;
 * gather stacks the followers on the hero and zeroes the step history.
 */
#include "map/Characters.h"

#include <algorithm>

namespace map {

void Characters::reset(const MoveRules& rules) {
    hero = Character::make(kHeroId, rules);
    for (int i = 0; i < kFollowers; ++i) followers[(size_t)i] = Character::make(followerId(i), rules);
    events.clear();
    history.assign(kHistory, 0);
    copyMode = false;
    latestDirection = 0;
}

int Characters::eventIndex(int number) const {
    // lower_bound needs events in ascending id order; a missing number returns -1.
    auto it = std::lower_bound(events.begin(), events.end(), number,
                               [](const Character& c, int n) { return c.id < n; });
    return it != events.end() && it->id == number ? (int)(it - events.begin()) : -1;
}

Character* Characters::find(int id) {
    // Forwards to the const overload so both share one lookup.
    return const_cast<Character*>(static_cast<const Characters&>(*this).find(id));
}

const Character* Characters::find(int id) const {
    if (id == kHeroId) return &hero;
    if (id <= -3) {
        const int i = -3 - id;
        // Follower ids past the array give null.
        return i < kFollowers ? &followers[(size_t)i] : nullptr;
    }
    // Negative ids other than the party's, such as -1, match nobody.
    if (id < 0) return nullptr;
    const int i = eventIndex(id);
    return i < 0 ? nullptr : &events[(size_t)i];
}

void Characters::gather() {
    for (Character& f : followers) {
        f.x = hero.x;
        f.y = hero.y;
        f.drawX = hero.drawX;
        f.drawY = hero.drawY;
    }
    // The history is emptied along with stacking the followers.
    history.assign(kHistory, 0);
}

} // namespace map
