#pragma once
// What the map and its characters need from the rest of the player: the values
// scripts keep (page conditions, route commands), names from the system
// database, sounds. Every call has a default that answers "nothing there", so
// the map runs on its own in tests.
#include <cstdint>
#include <string>

namespace map {

class WorldHost {
public:
    virtual ~WorldHost() = default;
    // A value by its VarId (absolute form: relative forms are translated before).
    virtual int32_t readInt(int32_t v) { return v < 1000000 ? v : 0; }
    virtual void writeInt(int32_t v, int32_t value) {}
    // A value written by a route: page and parallel conditions are checked again.
    virtual void conditionsChanged() {}
    // Character graphic file of route command 44 (system database type 8, item 0).
    virtual std::string characterGraphic(int entry) { return {}; }
    // Shadow graphic file (system database type 9, item 0); empty for none.
    virtual std::string shadowGraphic(int number) { return {}; }
    // Sound effect of route command 46 (entry of the effect list).
    virtual void playSound(int number) {}
    // Whether the main interpreter runs an event (contact triggers wait for it).
    virtual bool mainInterpreterBusy() const { return false; }
};

} // namespace map
