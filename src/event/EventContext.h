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

// The variable store as the interpreters use it (absolute addresses).
class ValueStore {
public:
    virtual ~ValueStore() = default;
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
