/*
 * Builds a variable store over three small databases assembled from one JSON description, wired to
 * fake character and host objects whose answers the tests set through public fields. Store's
 * constructor builds the user, changeable and system databases first, resets the game state from
 * the session, attaches the host and characters, and only then resets the store; the current map
 * is set last. The fakes either return their fields or append to recording vectors, so a test can
 * check both what the store was told and the order it was told in.
 */
#pragma once
// A variable store on small databases, with characters and a host whose
// answers the tests set.
#include "authoring/DatabaseWriter.h"
#include "core/Session.h"
#include "data/DatabaseFile.h"
#include "event/VariableStore.h"
#include "support/RecordingErrors.h"

#include <map>
#include <vector>

namespace eventtest {

// Coordinates come from the chars map; an id not in the map is reported as absent, and writes to
// it are dropped.
class FakeCharacters : public event::CharacterQuery {
public:
    bool coords(int id, event::CharacterCoords& out) const override {
        auto it = chars.find(id);
        if (it == chars.end()) return false;
        out = it->second;
        return true;
    }
    // Any field other than X or Y writes the height offset.
    void setCoord(int id, event::CoordField f, int32_t v) override {
        auto it = chars.find(id);
        if (it == chars.end()) return;
        (f == event::CoordField::X ? it->second.x : f == event::CoordField::Y ? it->second.y : it->second.heightOffset) = v;
    }
    bool heroBetweenTiles() const override { return moving; }
    std::map<int, event::CharacterCoords> chars;
    bool moving = false;
};

// Getters return the public fields below, and setters store into them or append to frameSkip,
// cursor or volumeChanges in call order.
class FakeHost : public event::GameHost {
public:
    void applyFrameSkipLevel(int level) override { frameSkip.push_back(level); }
    void setMouseCursorVisible(bool v) override { cursor.push_back(v); }
    int mouseX() const override { return mx; }
    int mouseY() const override { return my; }
    // Each call also counts into moves, so a test can tell a move to the same place from no move.
    void moveMouse(int x, int y) override { mx = x, my = y, moves++; }
    kit::LocalTime localTime() const override { return {2024, 2, 29, 23, 59, 58}; }
    // which indexes the two-element proxy array, so only 0 and 1 are valid.
    std::string proxyText(int which) const override { return proxy[which]; }
    void setProxyText(int which, std::string_view t) override { proxy[which] = std::string(t); }
    // The channel is ignored: every channel reports the same entry value.
    int entryVolume(int) const override { return entry; }
    void volumeChanged(int channel) override { volumeChanges.push_back(channel); }
    bool hasMap() const override { return true; }
    event::MapGeometry mapGeometry() const override { return map; }
    // axis indexes the two-element scrolls array, so only 0 and 1 are valid.
    int scroll(int axis) const override { return scrolls[axis]; }
    void setScroll(int axis, int internal) override { scrolls[axis] = internal; }

    std::vector<int> frameSkip;
    std::vector<bool> cursor;
    int mx = 10, my = 20, moves = 0;
    std::string proxy[2] = {"proxy.example", "8080"};
    int entry = 80;
    std::vector<int> volumeChanges;
    event::MapGeometry map{30, 20, false, false};
    int scrolls[2] = {0, 0};
};

// user: type 0 "Hero" (Name: string, HP: int 30), 2 entries.
// changeable: type 0 "Flags" (On: int default 3, Note: string), 10 entries.
// system: the standard layout.
inline const nlohmann::json& description() {
    // Parsed on the first call and shared by every Store; of the ten Flags entries only the first
    // has values.
    static const nlohmann::json d = nlohmann::json::parse(R"({"databases": {
      "user": [{"name": "Hero", "items": ["Name:string", "HP=30"], "entries": [["Ann", 12], ["Bob"]]}],
      "changeable": [{"name": "Flags", "items": ["On:int=3", "Note:string"],
                      "entries": [[1, "a"], [], [], [], [], [], [], [], [], []]}]
    }})");
    return d;
}

struct Store {
    Store() {
        dbs.user = authoring::buildDatabase(description(), authoring::DatabaseKind::User);
        dbs.changeable = authoring::buildDatabase(description(), authoring::DatabaseKind::Changeable);
        dbs.system = authoring::buildDatabase(description(), authoring::DatabaseKind::System);
        state.reset(session);
        store.setHost(host);
        store.setCharacters(characters);
        store.reset(2);
        session.currentMap = 4;
    }
    // The session gets a function that always returns 12345, so every Store starts out alike.
    core::Session session{[] { return 12345u; }};
    data::Databases dbs;
    testsupport::RecordingErrors errors;
    event::GameState state;
    FakeHost host;
    FakeCharacters characters;
    // Declared after session, dbs, errors and state because members are built in declaration order
    // and the store takes references to all four.
    event::VariableStore store{session, dbs, errors, state};
};

} // namespace eventtest
