/*
 * Checks that what a description names exists: asset files named by tile sets, by the system
 * database's sound and window graphics lists, by event pages and by scripts; the tiles a map
 * legend names; event positions; and the common events and common files scripts call.
 * checkReferences runs the checks in a fixed order, tile sets, system files, maps and then
 * scripts, and the first failure throws through fail with its place in the description. The values
 * checked are read again through the writers (buildDatabase, mapFrom, commonEventsFrom,
 * assembleScript), so they are the values the build writes.
 */
#include "authoring/ReferenceCheck.h"

#include "authoring/CommonEventWriter.h"
#include "authoring/DatabaseWriter.h"
#include "authoring/DescriptionFields.h"
#include "authoring/MapWriter.h"
#include "authoring/ScriptAssembler.h"
#include "kit/Encoding.h"

#include <cctype>
#include <set>
#include <string>

namespace authoring {

using nlohmann::json;

namespace {

// Type numbers of the system database whose first item names files.
constexpr int kBgmType = 1, kBgsType = 2, kSeType = 3, kWindowGraphicsType = 10;

// at("maps", 2) gives "maps[2]".
std::string at(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

void checkFile(const AssetIndex& assets, const std::string& name, const std::string& where) {
    // An empty name names no file and passes.
    if (!name.empty() && !assets.has(name)) fail(where, AssetIndex::missingMessage(name));
}

void checkTileSetImages(const json& d, const AssetIndex& assets) {
    if (!d.contains("tileSets")) return;
    const json& sets = d["tileSets"];
    for (size_t i = 0; i < sets.size(); ++i) {
        const json& t = sets[i];
        if (t.contains("base")) checkFile(assets, t["base"].get<std::string>(), at("tileSets", i) + ".base");
        if (!t.contains("autotiles")) continue;
        for (size_t k = 0; k < t["autotiles"].size(); ++k)
            checkFile(assets, t["autotiles"][k].get<std::string>(), at(at("tileSets", i) + ".autotiles", k));
    }
}

// The place of a type of the system database in the description, found by its
// number or its layout name ("" when not described).
std::string systemTypePlace(const json& d, int type, const char* layoutName) {
    if (!d.contains("databases") || !d["databases"].contains("system")) return "";
    const json& system = d["databases"]["system"];
    // The same two forms withMapList accepts: an object with "types", or the list itself.
    const json& types = system.is_object() ? system.value("types", json::array()) : system;
    for (size_t k = 0; k < types.size(); ++k) {
        const json& t = types[k];
        // A type entry that gives a number is matched by that number only; the name counts only
        // for entries without "type".
        if ((t.contains("type") && t["type"] == type) || (!t.contains("type") && t.value("name", json()) == layoutName))
            return at("databases.system", k);
    }
    return "";
}

// The files that the first item of a system database type names: window graphics and sound lists.
void checkSystemFiles(const json& d, const AssetIndex& assets) {
    struct Listed {
        int type;
        const char* name;
    };
    // The database is built the way the database writer builds it, and its CP932 strings are
    // turned back to UTF-8 for the asset index.
    const data::Database db = buildDatabase(d, DatabaseKind::System);
    for (Listed l : {Listed{kBgmType, "BGM"}, Listed{kBgsType, "BGS"}, Listed{kSeType, "SE"},
                     Listed{kWindowGraphicsType, "Window graphics"}}) {
        const std::string place = systemTypePlace(d, l.type, l.name);
        // Types the description does not write are skipped, so default entries are never checked.
        if (place.empty()) continue;
        const data::DbType& t = db.types[(size_t)l.type];
        // Only a type whose first item is a string is read as a list of file names.
        if (t.items.empty() || t.items[0].kind() != data::kDbString) continue;
        for (size_t e = 0; e < t.entries.size(); ++e)
            checkFile(assets, kit::cp932ToUtf8(t.entries[e].strings[t.items[0].slot()]), at(place + ".entries", e));
    }
}

int tileSizeOf(const json& d) {
    // "optionBytes" replaces every option byte in Game.dat, so when present it alone decides. A
    // first byte of 16 gives 16; anything else, an empty list included, gives 32.
    if (d.contains("optionBytes")) return !d["optionBytes"].empty() && d["optionBytes"][0] == 16 ? 16 : 32;
    return d.contains("options") && d["options"].value("tileSize", 32) == 16 ? 16 : 32;
}

// A legend entry must name a tile its map's tile set has.
void checkLegendEntry(const json& v, const json& tileSet, int tileSetNumber, int tileSize, const AssetIndex& assets,
                      const std::string& where) {
    const std::string set = "tile set " + std::to_string(tileSetNumber);
    if (v.is_string() && v.get<std::string>().size() == 2 && v.get<std::string>()[0] == 'A') {
        // "A1" gives index 0 and "A7" gives index 6.
        const size_t k = (size_t)(v.get<std::string>()[1] - '1');
        const json autotiles = tileSet.value("autotiles", json::array());
        // An autotile slot with an empty file name counts as missing.
        if (k >= autotiles.size() || autotiles[k].get<std::string>().empty())
            fail(where, v.get<std::string>() + " is not an autotile of " + set + " (it has " +
                            std::to_string(autotiles.size()) + ")");
        return;
    }
    if (!v.is_number_integer()) return;
    const int n = v.get<int>();
    const std::string base = tileSet.value("base", std::string());
    if (base.empty()) fail(where, "base tile " + std::to_string(n) + ", but " + set + " has no base image");
    int w = 0, h = 0;
    // When the asset index cannot tell the image's size, the tile number goes unchecked.
    if (!assets.imageSize(base, &w, &h)) return;  // known only at run time
    // Only whole tiles count: a 256 x 500 image at 32 holds 8 * 15 = 120 tiles, numbered 0 to 119.
    const int tiles = (w / tileSize) * (h / tileSize);
    if (n >= tiles)
        fail(where, "base tile " + std::to_string(n) + " is not in " + base + " (" + std::to_string(tiles) +
                        " tiles of " + std::to_string(tileSize) + " x " + std::to_string(tileSize) + ")");
}

// Every event stands on its map, and the graphic files of its pages are among the assets.
void checkEvents(const json& m, const std::string& where, const AssetIndex& assets) {
    if (!m.contains("events")) return;
    // mapFrom gives the width and height the build uses, including sizes taken from the most
    // common row length. Event j of the built map is event j of the list.
    const data::MapData map = mapFrom(m, where);
    const json& events = m["events"];
    for (size_t j = 0; j < events.size(); ++j) {
        const json& e = events[j];
        const std::string w = at(where + ".events", j);
        const data::MapEvent& event = map.events[j];
        if (event.x < 0 || event.x >= map.width)
            fail(w + ".x", std::to_string(event.x) + " is outside the map (x 0 to " + std::to_string(map.width - 1) + ")");
        if (event.y < 0 || event.y >= map.height)
            fail(w + ".y", std::to_string(event.y) + " is outside the map (y 0 to " + std::to_string(map.height - 1) + ")");
        if (!e.contains("pages")) continue;
        for (size_t k = 0; k < e["pages"].size(); ++k) {
            const json& page = e["pages"][k];
            if (page.contains("graphic")) checkFile(assets, page["graphic"].get<std::string>(), at(w + ".pages", k) + ".graphic");
        }
    }
}

void checkMaps(const json& d, const AssetIndex& assets) {
    if (!d.contains("maps")) return;
    // Without "tileSets" there is one empty tile set, number 0. Maps that name no tile set then
    // pass this check, but any legend tile entry fails for lack of images.
    const json sets = d.value("tileSets", json::array({json::object()}));
    const int tileSize = tileSizeOf(d);
    const json& maps = d["maps"];
    for (size_t i = 0; i < maps.size(); ++i) {
        const json& m = maps[i];
        const std::string where = at("maps", i);
        const int number = m.contains("tileSet") ? integer(m["tileSet"], where + ".tileSet") : 0;
        if (number >= (int)sets.size())
            fail(where + ".tileSet", "there is no tile set " + std::to_string(number) + " (the description has " +
                                         std::to_string(sets.size()) + ")");
        if (m.contains("legend"))
            for (auto it = m["legend"].begin(); it != m["legend"].end(); ++it)
                checkLegendEntry(it.value(), sets[(size_t)number], number, tileSize, assets,
                                 where + ".legend." + it.key());
        checkEvents(m, where, assets);
    }
}

// A path inside the game folder as a key: "/" between folders, ASCII letters in lower case.
std::string pathKey(const std::string& name) {
    std::string k = name;
    // "Data\\Maps.common" becomes "data/maps.common", so names that differ in separator or letter
    // case match.
    for (char& c : k) c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    return k;
}

// What the scripts of the description name: the files among the assets, the
// common events by number (below the number of common events, counting those
// that ".common" files add when they are loaded) and by name (a common event's
// name, or a ".common" file that the description writes or the assets hold).
class ScriptCheck {
public:
    ScriptCheck(const json& d, const AssetIndex& assets) : assets_(assets) {
        if (d.contains("commonEvents")) {
            const json& list = d["commonEvents"];
            // commonEventsFrom reads the whole list, so its errors are reported here and the count
            // is that of the events it makes.
            commonEvents_ = (int)commonEventsFrom(list, "commonEvents").size();
            for (const json& e : list) addName(e);
            // Pointers into d are kept, so d must outlive this object; checkReferences uses the
            // object only within its own call.
            for (size_t i = 0; i < list.size(); ++i) scripts_.push_back({&list[i], at("commonEvents", i)});
        }
        if (d.contains("commonFiles")) {
            for (auto it = d["commonFiles"].begin(); it != d["commonFiles"].end(); ++it) {
                const std::string where = "commonFiles." + it.key();
                commonFiles_.insert(pathKey(it.key()));
                // Events of common files count after those of "commonEvents", and both add to the
                // total that numbers must stay below.
                fileEvents_ += (int)commonEventsFrom(it.value(), where).size();
                for (const json& e : it.value()) addName(e);
                for (size_t i = 0; i < it.value().size(); ++i) scripts_.push_back({&it.value()[i], at(where, i)});
            }
        }
        if (d.contains("maps"))
            for (size_t i = 0; i < d["maps"].size(); ++i) {
                const json& m = d["maps"][i];
                if (!m.contains("events")) continue;
                for (size_t j = 0; j < m["events"].size(); ++j) {
                    const json& e = m["events"][j];
                    if (!e.contains("pages")) continue;
                    for (size_t k = 0; k < e["pages"].size(); ++k)
                        scripts_.push_back({&e["pages"][k], at(at(at("maps", i) + ".events", j) + ".pages", k)});
                }
            }
    }

    void run() const {
        for (const auto& [owner, where] : scripts_) {
            if (!owner->contains("script")) continue;
            ScriptReferences refs;
            AssembleOptions o;
            o.references = &refs;
            // References are collected through o.references while the script is assembled;
            // assembling also reports script errors.
            assembleScript((*owner)["script"], where + ".script", o);
            for (const ScriptReferences::Name& f : refs.files) checkFile(assets_, f.text, f.where);
            for (const ScriptReferences::Number& n : refs.commonEvents) checkNumber(n);
            for (const ScriptReferences::Name& n : refs.commonEventNames) checkName(n);
        }
    }

private:
    void addName(const json& e) {
        if (e.is_object() && e.contains("name") && e["name"].is_string()) names_.insert(e["name"].get<std::string>());
    }

    void checkNumber(const ScriptReferences::Number& n) const {
        // Valid numbers stop one below the sum: with 5 common events and 3 in common files, 7
        // passes and 8 fails.
        if (n.number < commonEvents_ + fileEvents_) return;
        std::string has = "the description has " + std::to_string(commonEvents_);
        if (fileEvents_ > 0) has += ", and its common files " + std::to_string(fileEvents_);
        fail(n.where, "there is no common event " + std::to_string(n.number) + " (" + has + ")");
    }

    void checkName(const ScriptReferences::Name& n) const {
        // Any name containing ".common" is taken as a file and is never looked up as an event
        // name.
        if (n.text.find(".common") != std::string::npos) {
            const std::string k = pathKey(n.text);
            // Only names that begin with "data/" once keyed are looked up in the assets, as the
            // text after those five characters: "Data\\a.common" is looked up as "a.common".
            if (commonFiles_.count(k) || (k.rfind("data/", 0) == 0 && assets_.has(n.text.substr(5)))) return;
            fail(n.where, "there is no common file '" + n.text +
                              "' (\"commonFiles\" writes them, by path inside the game folder, or the assets hold them)");
        }
        // Event names come from "commonEvents" and from common files alike; an event without a
        // string name adds none.
        if (!names_.count(n.text)) fail(n.where, "there is no common event named '" + n.text + "'");
    }

    const AssetIndex& assets_;
    int commonEvents_ = 0, fileEvents_ = 0;
    std::set<std::string> names_;
    std::set<std::string> commonFiles_;
    std::vector<std::pair<const json*, std::string>> scripts_;
};

} // namespace

void checkReferences(const json& d, const AssetIndex& assets) {
    checkTileSetImages(d, assets);
    checkSystemFiles(d, assets);
    checkMaps(d, assets);
    ScriptCheck(d, assets).run();
}

} // namespace authoring
