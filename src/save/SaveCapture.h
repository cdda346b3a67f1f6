#pragma once
// Between the live game and a snapshot: copying the live map, party, variables,
// pictures and changeable database into a SaveData, and putting a SaveData's
// parts back into the live objects. What else a load must redo (graphics,
// windows, interpreters, sound) is the caller's.
#include "save/SaveData.h"

namespace core {
class GameRandom;
}
namespace event {
class VariableStore;
}
namespace map {
struct Character;
class World;
}
namespace picture {
class Pictures;
struct Picture;
}

namespace save {

// The live objects a snapshot is taken from and given back to.
struct LiveParts {
    map::World& world;
    event::GameState& engine;
    event::VariableStore& variables;
    core::GameRandom& random;
    picture::Pictures& pictures;
    data::Database& changeable;
};

CharacterRecord recordOf(const map::Character& c);
// Sets the saved fields of a character; the rest (its page, motion) stays.
void applyRecord(const CharacterRecord& r, map::Character& c);

PictureRecord recordOf(const picture::Picture& p);
picture::Picture pictureOf(const PictureRecord& r);

// Copies every live part but the replay log into `save` (its snapshotLoaded stays 0).
void captureLive(LiveParts live, SaveData& save);

// The map record onto the live world, after the world was set up on the saved
// map: the scroll, the saved tiles (when the file has them and they fit), the
// tile set copy and the map events' characters.
void applyMap(const MapRecord& m, map::World& world);
void applyParty(const PartyRecord& p, map::World& world);
// The variable lists and the random generator's state.
void applyVariables(const VariableRecord& v, event::VariableStore& store, core::GameRandom& random);
void applyPictures(const std::vector<PictureRecord>& pictures, picture::Pictures& live);

} // namespace save
