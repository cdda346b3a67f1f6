#pragma once
// The active page of each map event: the last page whose conditions hold, and
// what applying it gives the event's character (graphic, movement, route,
// trigger, commands); erasing events, with and without a fade.
#include "data/MapData.h"
#include "map/Character.h"

#include <functional>

namespace map {

class Characters;
class WorldHost;

class EventPages {
public:
    EventPages(const data::MapData& map, Characters& cast, const MoveRules& rules)
        : map_(map), cast_(cast), rules_(rules) {}
    void setHost(WorldHost& host) { host_ = &host; }

    // Whether the page's conditions hold for event number `number` (the first
    // condition not in use ends the list).
    bool conditionsHold(const data::EventPage& page, int number) const;
    // The page to show, from the last one; -1 when none qualifies (or the event is erased).
    int choosePage(size_t index) const;
    // Chooses and, when it changed, applies the page of event `index` (map order).
    void select(size_t index);
    // Every event chooses again (a value its conditions read may have changed).
    void selectAll();
    // Erases the event over `frames` frames (at its next update when 0).
    void erase(size_t index, int frames);

    // The page of a map event that is shown; null when it has none.
    const data::EventPage* activePage(size_t index) const;

    // Called after a page was applied or removed (the parallel interpreter and
    // the start checks of the event follow it).
    std::function<void(size_t index)> onPageChanged;

private:
    void apply(Character& c, const data::EventPage& page);

    const data::MapData& map_;
    Characters& cast_;
    const MoveRules& rules_;
    WorldHost* host_ = nullptr;
};

} // namespace map
