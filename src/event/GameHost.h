#pragma once
// What the variable store needs from the rest of the player: the characters on
// the map, and the live settings and states owned by the runtime shell and by
// other subsystems. Every call has a default that answers "nothing there", so a
// subsystem that does not exist yet reads as absent.
#include "kit/Kit.h"

#include <string>
#include <string_view>

namespace event {

// Coordinates of one character: x and y in half tiles (one tile = 2), the
// height offset in pixels.
struct CharacterCoords {
    int32_t x = 0, y = 0, heightOffset = 0;
};

enum class CoordField { X, Y, HeightOffset };

// Characters by id: a map event number (0 or more) or the hero (-2).
class CharacterQuery {
public:
    static constexpr int kHero = -2;
    virtual ~CharacterQuery() = default;
    // False when there is no such character.
    virtual bool coords(int id, CharacterCoords& out) const { return false; }
    // Changes one coordinate; nothing when there is no such character.
    virtual void setCoord(int id, CoordField field, int32_t value) {}
    // The hero is between tiles (its shown position differs from its target).
    virtual bool heroBetweenTiles() const { return false; }
    // Graphic file of the hero (0) or of follower 1..5; empty when absent.
    virtual std::string partyGraphic(int member) const { return {}; }
    virtual void setPartyGraphic(int member, std::string_view file) {}
};

// Map geometry for the scroll limits.
struct MapGeometry {
    int width = 20, height = 15;  // tiles
    bool loopX = false, loopY = false;
};

class GameHost {
public:
    virtual ~GameHost() = default;

    // --- runtime shell ---
    virtual void applyFrameSkipLevel(int level) {}
    virtual void setMouseCursorVisible(bool visible) {}
    virtual int mouseX() const { return 0; }
    virtual int mouseY() const { return 0; }
    // Moves the pointer to game pixels (x, y) and makes them the input's position.
    virtual void moveMouse(int x, int y) {}
    virtual kit::LocalTime localTime() const { return {}; }
    virtual bool softwareMode() const { return false; }
    // The two free texts of the launcher settings: 0 "Proxy=", 1 "ProxyPort=".
    virtual std::string proxyText(int which) const { return {}; }
    virtual void setProxyText(int which, std::string_view text) {}

    // --- message windows, interpreters ---
    virtual bool messageWindowOpen() const { return false; }
    virtual bool mainInterpreterRunning() const { return false; }
    virtual int choiceCursorLine() const { return -1; }  // -1 when no choice window is open

    // --- sound ---
    // The volume of the sound-list entry the channel (0 BGM, 1 BGS) plays.
    virtual int entryVolume(int channel) const { return 100; }
    // The channel's volume changed: its volume change restarts from the new value.
    virtual void volumeChanged(int channel) {}
    // The channel's frequency (BGM: tempo) in percent changed.
    virtual void frequencyChanged(int channel) {}

    // --- camera ---
    // Scroll position in internal units (game pixels x 4); none without a map.
    virtual bool hasMap() const { return false; }
    virtual MapGeometry mapGeometry() const { return {}; }
    virtual int scroll(int axis) const { return 0; }
    virtual void setScroll(int axis, int internal) {}
};

} // namespace event
