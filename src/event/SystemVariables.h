#pragma once
// System variables (VarId 9000000 + index) and system strings (9900000 + index):
// the numbered window through which scripts read and set the player's own
// settings and state. Most values live in a GameState, either the live one or a
// save's copy; the rest are asked of the live player through GameHost.
#include "event/GameHost.h"
#include "event/GameState.h"

#include <string>
#include <string_view>

namespace core {
struct Session;
}

namespace event {

class SystemVariables {
public:
    // Indices below these are the ones a state dump lists.
    static constexpr int kVariableCount = 106;
    static constexpr int kStringCount = 50;

    SystemVariables(core::Session& session, GameState& live, GameHost& host, CharacterQuery& characters)
        : session_(session), live_(live), host_(&host), characters_(&characters) {}

    void setHost(GameHost& host) { host_ = &host; }
    void setCharacters(CharacterQuery& characters) { characters_ = &characters; }

    // -1 for an index that has no variable.
    int32_t read(const GameState& state, int index) const;
    // Writes to read-only and unknown indices are ignored.
    void write(GameState& state, int index, int32_t value);
    // Empty for an index that has no string.
    std::string readString(int index) const;
    void writeString(int index, std::string_view text);

    bool isLive(const GameState& state) const { return &state == &live_; }

private:
    core::Session& session_;
    GameState& live_;
    GameHost* host_;
    CharacterQuery* characters_;
};

// Where a scroll write puts the camera (game pixels), given the map's size and
// loop flags; axis 0 is x, 1 is y.
int clampScroll(int axis, int value, const MapGeometry& map, int tileSize);

} // namespace event
