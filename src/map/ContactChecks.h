#pragma once
// How map events get started by the party: the confirm key facing them (also
// across a counter), the hero touching them or stepping onto them, an event
// walking into the hero, and events that start by themselves. Each check only
// sets an event's start request; the main interpreter picks it up.
#include "map/Passability.h"

namespace map {

class WorldHost;

// Trigger kinds of event pages.
enum Trigger : int { kCheck = 0, kAutoRun = 1, kParallel = 2, kHeroTouch = 3, kEventTouch = 4 };

class ContactChecks {
public:
    ContactChecks(const GameMap& map, Characters& cast, const Passability& pass)
        : map_(map), cast_(cast), pass_(pass) {}
    void setHost(WorldHost& host) { host_ = &host; }

    // The event asks to be started (when it has commands and is not fading out).
    static void request(Character& event);
    // The hero came to rest after a step: touch events where it stands.
    void afterHeroStep();
    // The confirm key: events under the hero, then the one in front of it.
    void confirm();
    // Before the hero steps toward (x, y): touch events that stand in the way.
    void bumpInto(int x, int y);
    // An event-touch event about to step to (x, y) reaches the hero.
    void eventTouch(Character& event, int x, int y);
    // Every event update and after a page was applied: automatic events, and an
    // event-touch event the hero stands on.
    void autoAndOverlap(Character& event);

private:
    bool busy() const;
    // The event's row range around row y (its contact range, and one row lower
    // for a full-height event).
    static bool rowMatches(const Character& e, int y);
    // The first event that blocks at (fx, fy) with a check, automatic or parallel trigger.
    bool checkAt(int fx, int fy);
    bool counterNear(int fx, int fy) const;

    const GameMap& map_;
    Characters& cast_;
    const Passability& pass_;
    WorldHost* host_ = nullptr;
};

} // namespace map
