#pragma once
// The current map with everything on it: the characters and their movement, the
// event pages, the camera and the map screen. The runtime owns one; the frame
// calls its updates in the order the frame fixes, and everything the map needs
// from the rest of the player comes through its WorldHost.
#include "map/Camera.h"
#include "map/Characters.h"
#include "map/ContactChecks.h"
#include "map/EventPages.h"
#include "map/GameMap.h"
#include "map/MapView.h"
#include "map/MoveRoutes.h"
#include "map/Movement.h"
#include "map/WorldHost.h"

#include <array>

namespace kit {
class Kit;
}
namespace core {
class ErrorReporter;
class GameRandom;
}

namespace map {

// What the hero's update reads of the rest of the frame.
struct PartyFrame {
    int dir4 = 0, dir8 = 0;        // the held direction, four- and eight-way (0 none)
    bool confirmPressed = false;   // newly pressed this frame
    bool eventRunning = false;     // the main interpreter runs an event: the hero waits
    bool windowBusy = false;       // a message or choice window is open
    bool transitionStopsHero = false;
    bool eventsMoveDuringEvents = false;
    bool followersActive = true;
    int stepSpacing = 2;           // follower i retraces the hero's step spacing x (i + 1) steps back
    int heroShadow = 0;
    std::array<int32_t, 5> followerShadows{-1, -1, -1, -1, -1};  // -1 the hero's, below none
    bool cameraLocked = false;
};

class World {
public:
    World(kit::Kit& kit, core::ErrorReporter& errors, core::GameRandom& random);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void setHost(WorldHost& host);
    WorldHost& host() { return *host_; }

    // A new play cycle: the game's character options, a fresh party, no map.
    void startPlayCycle(const MoveRules& rules);
    // Map set-up: loads map `number`, one character per map event with its page.
    // False when the map could not be loaded (its message was shown).
    bool setUp(int number);
    // One character per event of the loaded map, placed, with its page.
    void buildEvents();
    // Puts a character on a tile at once; a tile off the map is reported on the
    // error screen and taken inside.
    void place(Character& c, int tileX, int tileY);
    // The hero on a tile with the camera centred on it and the party gathered.
    void placeParty(int tileX, int tileY);

    // The map events' part of the map update, in map order: the erase fade,
    // motion, the forced route, moving by themselves, the automatic starts.
    void updateEvents(bool eventsMayMove);
    void updateEvent(size_t index, bool eventsMayMove);
    // The event is being erased with a fade (its parallel interpreter waits).
    bool fading(size_t index) const;
    // The hero with the followers and the camera, after the interpreters.
    void updateParty(const PartyFrame& frame);
    // The map screen with its characters.
    void draw();

    bool anyMovingByRoute() const;

    MoveRules rules;
    GameMap map;
    MapView view;
    Characters cast;
    Camera camera;
    Movement movement;
    EventPages pages;
    MoveRoutes routes;
    ContactChecks contacts;
    // After a map event's page was applied or removed (its parallel interpreter follows it).
    std::function<void(size_t index)> onPageChanged;

private:
    // The motion update with the route wait and, once it has run out, the forced
    // route (the hero's forced route runs from its own update).
    void motion(Character& c);
    // On a looping map a character that walked past the edge comes back inside
    // (with the camera, for the hero) once it has arrived.
    void wrap(Character& c, bool moveCamera);
    void updateFollowers(const PartyFrame& frame);
    // Idle longer than the frequency asks: the character takes its next move.
    static bool restedEnough(const Character& c);

    core::ErrorReporter& errors_;
    WorldHost defaultHost_;
    WorldHost* host_ = &defaultHost_;
};

} // namespace map
