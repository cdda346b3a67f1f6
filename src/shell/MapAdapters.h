#pragma once
// The map and its characters as the other subsystems meet them: the
// interpreters (characters, map queries, start requests) and the variable store
// (coordinates, party graphics); and the rest of the player as the map meets it
// (values, system-database names).
#include "event/EventContext.h"
#include "event/GameHost.h"
#include "map/World.h"

namespace shell {

class Runtime;

// The map as the interpreters see it.
class MapCharacterWorld final : public event::CharacterWorld {
public:
    explicit MapCharacterWorld(map::World& world) : world_(world) {}
    bool exists(int id) const override { return world_.cast.find(id) != nullptr; }
    int32_t field(int id, int selector) const override;
    int followerCount() const override { return map::Characters::kFollowers; }
    bool anyMovingByRoute() const override { return world_.anyMovingByRoute(); }
    bool eventOnMap(int number) const override { return world_.cast.eventIndex(number) >= 0; }
    bool eraseEvent(int number, int fadeFrames) override;
    void restoreDirection(int number) override;
    int32_t mapQuery(int query, int x, int y, bool halfTiles) const override;
    int32_t mapWidth() const override { return world_.map.loaded ? world_.map.data.width : 0; }
    int32_t mapHeight() const override { return world_.map.loaded ? world_.map.data.height : 0; }
    int32_t eventUnderMouse(int mouseX, int mouseY) const override;
    // The first event asking to be started; one that the hero started turns to it.
    int takeStartRequest(bool* autoRun) override;
    const data::CommandList* activePageCommands(int eventNumber) const override;
    int pageCount(int eventNumber) const override;
    const data::CommandList* pageCommands(int eventNumber, int page) const override;
    void requestStart(int eventNumber) override;
    void place(int id, int x, int y) override;

    std::string memberGraphic(int member) const override;
    void setMemberGraphic(int member, std::string_view file) override;
    void resetFollowerShadows() override;
    void gatherParty() override { world_.cast.gather(); }
    void setCopyMode(bool on) override;
    void setPartyOpacity(int opacity) override;
    void startFlash(int id, int32_t colour, int frames) override;
    void startShake(int id, int amplitudeX, int amplitudeY, int swings, int halfPeriod) override;

    void setTileAttribute(int tile, int32_t attribute) override { world_.map.setTileAttribute(tile, attribute); }
    void restoreTileAttributes() override { world_.map.restoreTileAttributes(); }
    void changeTileSet(int number) override { world_.map.changeTileSet(number); }
    void setTiles(int layer, int x, int y, int width, int height, int tile) override {
        world_.map.setTiles(layer, x, y, width, height, tile);
    }

private:
    // The tag under half-tile point (x, y): the lower two quarters, topmost layer first.
    int32_t tagAt(int x, int y) const;
    // The map event's record in the map data; null when it is not on the map.
    const data::MapEvent* mapEvent(int number) const;
    map::World& world_;
};

// Coordinates and party graphics for the variable store.
class MapCharacterQuery final : public event::CharacterQuery {
public:
    explicit MapCharacterQuery(map::World& world) : world_(world) {}
    bool coords(int id, event::CharacterCoords& out) const override;
    void setCoord(int id, event::CoordField field, int32_t value) override;
    bool heroBetweenTiles() const override;
    std::string partyGraphic(int member) const override;
    void setPartyGraphic(int member, std::string_view file) override;

private:
    // The hero (0) or follower 1..5; null for any other member.
    map::Character* member(int m) const;
    map::World& world_;
};

// The rest of the player as the map needs it.
class RuntimeWorldHost final : public map::WorldHost {
public:
    explicit RuntimeWorldHost(Runtime& rt) : rt_(rt) {}
    int32_t readInt(int32_t v) override;
    void writeInt(int32_t v, int32_t value) override;
    void conditionsChanged() override;
    std::string characterGraphic(int entry) override;
    std::string shadowGraphic(int number) override;
    void playSound(int number) override;
    bool mainInterpreterBusy() const override;

private:
    Runtime& rt_;
};


} // namespace shell
