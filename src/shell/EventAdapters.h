#pragma once
// The event subsystem's views of the rest of the game: the common event list
// and the map as the interpreters see them.
#include "data/CommonEvent.h"
#include "event/EventContext.h"
#include "map/GameMap.h"

namespace shell {

class CommonEventTable final : public event::CommonEvents {
public:
    explicit CommonEventTable(const data::CommonEventList& list) : list_(list) {}
    int count() const override { return (int)list_.size(); }
    const data::CommandList* commands(int n) const override {
        return inside(n) ? &list_[(size_t)n].commands : nullptr;
    }
    uint8_t triggerByte(int n) const override { return inside(n) ? list_[(size_t)n].trigger : 0; }
    int32_t conditionVariable(int n) const override { return inside(n) ? list_[(size_t)n].conditionVariable : 0; }
    int32_t conditionValue(int n) const override { return inside(n) ? list_[(size_t)n].conditionValue : 0; }

private:
    bool inside(int n) const { return n >= 0 && (size_t)n < list_.size(); }
    const data::CommonEventList& list_;
};

// The map as the interpreters see it. The characters on it arrive with their own
// subsystem; until then there are none.
class MapCharacters final : public event::CharacterWorld {
public:
    explicit MapCharacters(const map::GameMap& map) : map_(map) {}
    int32_t mapWidth() const override { return map_.loaded ? map_.data.width : 0; }
    int32_t mapHeight() const override { return map_.loaded ? map_.data.height : 0; }
    // The tile queries (tag number, tile-set tile number); the ones about characters
    // and passability answer "nothing there" until characters exist.
    int32_t mapQuery(int query, int x, int y, bool halfTiles) const override;

private:
    bool inside(int x2, int y2) const;
    int tileAt(int layer, int x2, int y2) const;
    const map::GameMap& map_;
};

} // namespace shell
