#include "authoring/ReferenceCheck.h"

#include "authoring/DatabaseWriter.h"
#include "authoring/DescriptionFields.h"
#include "kit/Encoding.h"

#include <string>

namespace authoring {

using nlohmann::json;

namespace {

constexpr int kWindowGraphicsType = 10;

std::string at(const std::string& where, size_t i) { return where + "[" + std::to_string(i) + "]"; }

void checkFile(const AssetIndex& assets, const std::string& name, const std::string& where) {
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

// The place of the system database's window graphics in the description ("" when not described).
std::string windowGraphicsPlace(const json& d) {
    if (!d.contains("databases") || !d["databases"].contains("system")) return "";
    const json& system = d["databases"]["system"];
    const json& types = system.is_object() ? system.value("types", json::array()) : system;
    for (size_t k = 0; k < types.size(); ++k) {
        const json& t = types[k];
        if ((t.contains("type") && t["type"] == kWindowGraphicsType) ||
            (!t.contains("type") && t.value("name", json()) == "Window graphics"))
            return at("databases.system", k);
    }
    return "";
}

void checkWindowGraphics(const json& d, const AssetIndex& assets) {
    const std::string place = windowGraphicsPlace(d);
    if (place.empty()) return;
    const data::Database db = buildDatabase(d, DatabaseKind::System);
    const data::DbType& t = db.types[kWindowGraphicsType];
    if (t.items.empty() || t.items[0].kind() != data::kDbString) return;
    for (size_t e = 0; e < t.entries.size(); ++e)
        checkFile(assets, kit::cp932ToUtf8(t.entries[e].strings[t.items[0].slot()]), at(place + ".entries", e));
}

int tileSizeOf(const json& d) {
    if (d.contains("optionBytes")) return !d["optionBytes"].empty() && d["optionBytes"][0] == 16 ? 16 : 32;
    return d.contains("options") && d["options"].value("tileSize", 32) == 16 ? 16 : 32;
}

// A legend entry must name a tile its map's tile set has.
void checkLegendEntry(const json& v, const json& tileSet, int tileSetNumber, int tileSize, const AssetIndex& assets,
                      const std::string& where) {
    const std::string set = "tile set " + std::to_string(tileSetNumber);
    if (v.is_string() && v.get<std::string>().size() == 2 && v.get<std::string>()[0] == 'A') {
        const size_t k = (size_t)(v.get<std::string>()[1] - '1');
        const json autotiles = tileSet.value("autotiles", json::array());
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
    if (!assets.imageSize(base, &w, &h)) return;  // known only at run time
    const int tiles = (w / tileSize) * (h / tileSize);
    if (n >= tiles)
        fail(where, "base tile " + std::to_string(n) + " is not in " + base + " (" + std::to_string(tiles) +
                        " tiles of " + std::to_string(tileSize) + " x " + std::to_string(tileSize) + ")");
}

void checkMaps(const json& d, const AssetIndex& assets) {
    if (!d.contains("maps")) return;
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
        if (!m.contains("legend")) continue;
        for (auto it = m["legend"].begin(); it != m["legend"].end(); ++it)
            checkLegendEntry(it.value(), sets[(size_t)number], number, tileSize, assets,
                             where + ".legend." + it.key());
    }
}

} // namespace

void checkReferences(const json& d, const AssetIndex& assets) {
    checkTileSetImages(d, assets);
    checkWindowGraphics(d, assets);
    checkMaps(d, assets);
}

} // namespace authoring
