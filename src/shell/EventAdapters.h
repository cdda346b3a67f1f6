#pragma once
// The event subsystem's views of the rest of the game: the common event list
// and the map as the interpreters see them.
#include "data/CommonEvent.h"
#include "event/EventContext.h"
#include "map/GameMap.h"

#include <string>
#include <unordered_map>

namespace kit {
class Kit;
}
namespace event {
class VariableStore;
}

namespace shell {

// The common events of the play cycle, with their name index and the ".common"
// files scripts have loaded into them.
class CommonEventTable final : public event::CommonEvents {
public:
    CommonEventTable(data::CommonEventList& list, data::CommonEventNameIndex& names, kit::Kit& kit,
                     event::VariableStore& variables)
        : list_(list), names_(names), kit_(kit), variables_(variables) {}
    int count() const override { return (int)list_.size(); }
    const data::CommandList* commands(int n) const override {
        return inside(n) ? &list_[(size_t)n].commands : nullptr;
    }
    uint8_t triggerByte(int n) const override { return inside(n) ? list_[(size_t)n].trigger : 0; }
    int32_t conditionVariable(int n) const override { return inside(n) ? list_[(size_t)n].conditionVariable : 0; }
    int32_t conditionValue(int n) const override { return inside(n) ? list_[(size_t)n].conditionValue : 0; }
    int findByName(std::string_view name) const override;
    // The file is read once per play cycle; its events are appended (a running
    // event's commands never move) and their names replace earlier ones.
    int loadFile(std::string_view name) override;
    // A new play cycle: the files are forgotten with the events they added.
    void forgetFiles() { files_.clear(); }

private:
    bool inside(int n) const { return n >= 0 && (size_t)n < list_.size(); }
    data::CommonEventList& list_;
    data::CommonEventNameIndex& names_;
    kit::Kit& kit_;
    event::VariableStore& variables_;
    // File name as the script wrote it -> number of the file's first event.
    std::unordered_map<std::string, int> files_;
};

// The map as the interpreters see it. The characters on it arrive with their own
// subsystem; until then there are none.
class MapCharacters final : public event::CharacterWorld {
public:
    explicit MapCharacters(map::GameMap& map) : map_(map) {}
    int32_t mapWidth() const override { return map_.loaded ? map_.data.width : 0; }
    int32_t mapHeight() const override { return map_.loaded ? map_.data.height : 0; }
    // The tile queries (tag number, tile-set tile number); the ones about characters
    // and passability answer "nothing there" until characters exist.
    int32_t mapQuery(int query, int x, int y, bool halfTiles) const override;
    int pageCount(int eventNumber) const override;
    const data::CommandList* pageCommands(int eventNumber, int page) const override;
    void setTileAttribute(int tile, int32_t attribute) override { map_.setTileAttribute(tile, attribute); }
    void restoreTileAttributes() override { map_.restoreTileAttributes(); }
    void changeTileSet(int number) override { map_.changeTileSet(number); }
    void setTiles(int layer, int x, int y, int width, int height, int tile) override {
        map_.setTiles(layer, x, y, width, height, tile);
    }

private:
    // The first event with that number on the loaded map (a linear search, as calls do it).
    const data::MapEvent* event(int number) const;
    bool inside(int x2, int y2) const;
    int tileAt(int layer, int x2, int y2) const;
    map::GameMap& map_;
};

} // namespace shell
