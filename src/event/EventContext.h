#pragma once
// What the interpreters work with: the run state, the error screen, the
// variable store and the parts of the game other subsystems own, reached through
// small interfaces so that the event subsystem depends on none of them.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {
struct Session;
class ErrorReporter;
class InputState;
}
#include "data/EventCommand.h"

namespace event {

class VariableStore;

// The variable store as the interpreters use it (absolute addresses).
class ValueStore {
public:
    virtual ~ValueStore() = default;
    // The player's own store, whose plain variables the interpreters reach
    // without a virtual call; nothing for other stores.
    virtual VariableStore* variableStore() { return nullptr; }
    virtual int32_t readInt(int32_t v) = 0;
    virtual void writeInt(int32_t v, int32_t value) = 0;
    virtual std::string readString(int32_t v) = 0;
    virtual void writeString(int32_t v, const std::string& s) = 0;
    virtual bool isIntegerId(int32_t v) = 0;
    // A one-shot map number for the next map-event self variable access (-1: the current map).
    virtual void setMapSelector(int32_t map) = 0;
    // Set by a database read outside the database since the last call; clears the flag.
    virtual bool takeDatabaseRangeError() { return false; }
};

// Text expansion of escape codes, for the running interpreter's event numbers.
class TextExpander {
public:
    virtual ~TextExpander() = default;
    virtual std::string expand(std::string_view text, int mapEvent, int commonEvent, int startMap) = 0;
    // Only the value codes; display codes stay written as they are (names of files and events).
    virtual std::string expandValues(std::string_view text, int mapEvent, int commonEvent, int map) {
        return expand(text, mapEvent, commonEvent, map);
    }
};

// The common events as the interpreters need them.
class CommonEvents {
public:
    virtual ~CommonEvents() = default;
    virtual int count() const = 0;
    // Commands of a common event; nothing for a number outside the list.
    virtual const data::CommandList* commands(int number) const = 0;
    // Trigger byte: low 4 bits the trigger kind, high 4 bits the condition operator.
    virtual uint8_t triggerByte(int number) const = 0;
    virtual int32_t conditionVariable(int number) const = 0;
    virtual int32_t conditionValue(int number) const = 0;
    // The common event with this name (the lowest number of a name used twice), or -1.
    virtual int findByName(std::string_view name) const { return -1; }
    // Appends the common events of a ".common" file that a script names, once per
    // play cycle: the number of its first event, or -1 when it cannot be loaded.
    virtual int loadFile(std::string_view name) { return -1; }
};

// Characters on the map (the hero -2, followers -3 - i, map events by number).
// Until the map subsystem provides them there are none.
class CharacterWorld {
public:
    virtual ~CharacterWorld() = default;
    virtual bool exists(int id) const { return false; }
    // A field of the variable-operation source "character data"; -1 when absent.
    virtual int32_t field(int id, int selector) const { return -1; }
    virtual int followerCount() const { return 0; }
    virtual bool anyMovingByRoute() const { return false; }
    virtual bool eventOnMap(int eventNumber) const { return false; }
    // Erasing a map event with a fade (frames); false when the event is not on the map.
    virtual bool eraseEvent(int eventNumber, int fadeFrames) { return false; }
    // Turning the event that the main interpreter ran back to where it faced.
    virtual void restoreDirection(int eventNumber) {}
    // Map queries of the variable-operation source "map data" at half-tile point (x, y)
    // (query 1 compares tiles unless halfTiles); -1 / 0 when there is no map.
    virtual int32_t mapQuery(int query, int x, int y, bool halfTiles) const { return query == 1 ? -1 : 0; }
    virtual int32_t mapWidth() const { return 0; }
    virtual int32_t mapHeight() const { return 0; }
    virtual int32_t eventUnderMouse(int mouseX, int mouseY) const { return -1; }
    // The first map event with a pending start request, or -1; `autoRun` tells its page's trigger.
    virtual int takeStartRequest(bool* autoRun) { return -1; }
    // The active page's commands of a map event (nothing when absent).
    virtual const data::CommandList* activePageCommands(int eventNumber) const { return nullptr; }
    // Pages of a map event on the current map; -1 when it is not there.
    virtual int pageCount(int eventNumber) const { return -1; }
    // The commands of one page (nothing when absent).
    virtual const data::CommandList* pageCommands(int eventNumber, int page) const { return nullptr; }
    // Asks for the event to be started by the main interpreter (only when its
    // active page has commands and it is not being erased).
    virtual void requestStart(int eventNumber) {}
    // Puts a character on tile (x, y) of the map.
    virtual void place(int id, int x, int y) {}

    // --- the party: member 0 is the hero, 1..5 the followers ---
    static constexpr int kPartySize = 6;
    // A member's graphic file; empty for an empty place.
    virtual std::string memberGraphic(int member) const { return {}; }
    virtual void setMemberGraphic(int member, std::string_view file) {}
    // The followers' shadows follow the hero's again.
    virtual void resetFollowerShadows() {}
    virtual void gatherParty() {}
    // Followers step in the hero's latest direction instead of retracing its steps.
    virtual void setCopyMode(bool on) {}
    virtual void setPartyOpacity(int opacity) {}

    // --- effects on one character ---
    // A flash of a packed colour (each channel 0..200, 100 unchanged) for `frames`.
    virtual void startFlash(int id, int32_t colour, int frames) {}
    virtual void startShake(int id, int amplitudeX, int amplitudeY, int swings, int halfPeriod) {}

    // --- the map's tiles ---
    // Tile-set tile n gets a new attribute word (n outside the list: nothing).
    virtual void setTileAttribute(int tile, int32_t attribute) {}
    // The attributes the map's tile set started with.
    virtual void restoreTileAttributes() {}
    // The map takes tile set n (outside the list: nothing); its graphics reload.
    virtual void changeTileSet(int number) {}
    // Fills a rectangle of a layer (0..2) with tile-set tile n and re-derives the autotiles around it.
    virtual void setTiles(int layer, int x, int y, int width, int height, int tile) {}
};

// Values other subsystems own: pictures and sound for the variable operation.
class GameQueries {
public:
    virtual ~GameQueries() = default;
    virtual int32_t pictureField(int picture, int selector) const { return -1; }
    virtual int32_t bgmNumber() const { return -1; }
    virtual int32_t bgsNumber() const { return -1; }
    virtual int32_t bgmPositionMs() const { return 0; }
    virtual int32_t bgsPositionMs() const { return 0; }
    virtual int32_t bgmLengthMs() const { return 0; }
    virtual int32_t bgsLengthMs() const { return 0; }
    virtual bool screenTransitionWaiting() const { return false; }
    virtual bool scrollWaiting() { return false; }
    // A screen transition is running (waiting or not).
    virtual bool screenTransitionActive() const { return false; }
    // A message or choice window is open or closing.
    virtual bool messageWindowBusy() const { return false; }
};

// The effect command's targets that the pictures and the map screen own.
class EffectTargets {
public:
    virtual ~EffectTargets() = default;
    // Effect `type` (0 flash, 1 colour change, 2 offset move, 3 shake, 4 zoom) on
    // the pictures first .. last, with its three parameters and length.
    virtual void pictureEffect(int32_t first, int32_t last, int type, int32_t a1, int32_t a2, int32_t a3,
                               int32_t length) {}
    // The map zooms to `percent` about (cx, cy) in map pixels over `length` frames.
    virtual void mapZoom(int32_t cx, int32_t cy, int32_t percent, int32_t length) {}
};

struct EventContext {
    core::Session& session;
    core::ErrorReporter& errors;
    const core::InputState& input;
    ValueStore& values;
    TextExpander& text;
    CommonEvents& commonEvents;
    CharacterWorld& characters;
    GameQueries& queries;
    bool conditionsDirty = false;
    int reservedCommonEvent = 0;
    // Set by the runtime; none in programs that run scripts without a screen.
    EffectTargets* effects = nullptr;
};

} // namespace event
