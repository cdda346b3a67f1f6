/*
 * Turns the "tileSets" part of a game description into tile set records and a TileSetData.dat
 * entry for the game files. addTileSets reads the list through tileSetsFrom, which calls
 * tileSetFrom on each entry. tileSetFrom parses the tile keys with tileNumber and the attribute
 * values with tileAttribute. Every mistake throws DescriptionError with the place of the wrong
 * field.
 */
#include "authoring/TileSetWriter.h"

#include "authoring/DescriptionFields.h"

#include <map>
#include <sstream>

namespace authoring {

using nlohmann::json;

namespace {

const std::map<std::string, int32_t> kAttributeWords = {
    {"blockDown", data::kBlockDown}, {"blockLeft", data::kBlockLeft}, {"blockRight", data::kBlockRight},
    {"blockUp", data::kBlockUp},     {"block", 0x0F},                 {"upper", data::kUpperLevel},
    {"quarters", data::kQuarterMode}, {"counter", data::kCounter},    {"middle", data::kMiddleLevel},
    {"bush", data::kBush},
};

// The fields of a tile set.
constexpr const char* kTileSetFields[] = {"name", "base", "autotiles", "baseTiles", "attributes", "tags"};

// "A1".."A7" -> 1..7, "B<n>" -> 8 + n, "blank" -> 0.
int tileNumber(const std::string& name, const std::string& where) {
    if (name == "blank") return 0;
    if (name.size() >= 2 && (name[0] == 'A' || name[0] == 'B') &&
        name.find_first_not_of("0123456789", 1) == std::string::npos && name.size() <= 6) {
        const int n = std::stoi(name.substr(1));
        if (name[0] == 'A' && n >= 1 && n <= 7) return n;
        // For example, "B12" gives 20.
        if (name[0] == 'B') return 8 + n;
    }
    throw DescriptionError(where + ": '" + name + "' is not a tile (A1..A7 autotiles, B0, B1, ... base tiles, blank)");
}

data::TileSet tileSetFrom(const json& d, const std::string& where) {
    allowOnly(d, kTileSetFields, where);
    data::TileSet t;
    if (d.contains("name")) t.name = gameText(d["name"], where + ".name");
    if (d.contains("base")) t.images[0] = gameText(d["base"], where + ".base");
    if (d.contains("autotiles")) {
        const json& a = d["autotiles"];
        if (!a.is_array() || a.size() > 7) throw DescriptionError(where + ".autotiles: up to seven image names");
        for (size_t i = 0; i < a.size(); ++i) t.images[i + 1] = gameText(a[i], where + ".autotiles[" + std::to_string(i) + "]");
    }
    // The lists cover the blank tile, the seven autotiles and the base tiles.
    int count = 8;
    if (d.contains("baseTiles")) count = 8 + integerIn(d["baseTiles"], 0, 100000, where + ".baseTiles");
    for (const char* list : {"attributes", "tags"})
        if (d.contains(list)) {
            if (!d[list].is_object()) throw DescriptionError(where + "." + list + ": an object of tile -> value is expected");
            for (auto it = d[list].begin(); it != d[list].end(); ++it)
                count = std::max(count, tileNumber(it.key(), where + "." + list) + 1);
        }
    // Tiles that are not named stay 0.
    t.attributes.assign((size_t)count, 0);
    t.tags.assign((size_t)count, 0);
    if (d.contains("attributes"))
        for (auto it = d["attributes"].begin(); it != d["attributes"].end(); ++it)
            t.attributes[(size_t)tileNumber(it.key(), where)] = tileAttribute(it.value(), where + ".attributes." + it.key());
    if (d.contains("tags"))
        for (auto it = d["tags"].begin(); it != d["tags"].end(); ++it)
            t.tags[(size_t)tileNumber(it.key(), where)] = (uint8_t)integerIn(it.value(), 0, 255, where + ".tags." + it.key());
    return t;
}

} // namespace

int32_t tileAttribute(const json& v, const std::string& where) {
    // An integer passes through unchecked, unlike words, which must appear in kAttributeWords.
    if (v.is_number_integer()) return v.get<int32_t>();
    std::vector<std::string> words;
    if (v.is_string()) {
        std::istringstream in(v.get<std::string>());
        for (std::string w; in >> w;) words.push_back(w);
    } else if (v.is_array()) {
        for (const json& w : v) words.push_back(textOf(w, where));
    } else {
        throw DescriptionError(where + ": an attribute is a number, a text of words or a list of words");
    }
    int32_t a = 0;
    for (const std::string& w : words) {
        auto it = kAttributeWords.find(w);
        if (it == kAttributeWords.end())
            throw DescriptionError(where + ": unknown attribute '" + w +
                                   "' (blockDown blockLeft blockRight blockUp block upper middle quarters counter)");
        // Words combine with OR, so repeating a word does nothing, and an empty text gives 0.
        a |= it->second;
    }
    return a;
}

std::vector<data::TileSet> tileSetsFrom(const json& list, const std::string& where) {
    if (!list.is_array()) throw DescriptionError(where + ": a list of tile sets is expected");
    std::vector<data::TileSet> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(tileSetFrom(list[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

void addTileSets(const json& d, GameFiles& out, const BuildOptions& o) {
    // Without "tileSets" one default tile set is written.
    std::vector<data::TileSet> sets(1);
    if (d.contains("tileSets")) sets = tileSetsFrom(d["tileSets"], "tileSets");
    uint8_t format = data::kTileSetsWordAttributes;
    if (d.contains("tileSetFormat")) {
        const json& f = d["tileSetFormat"];
        if (f == "byte") format = data::kTileSetsByteAttributes;
        else if (f != "int32") throw DescriptionError("tileSetFormat: \"int32\" or \"byte\" is expected");
    }
    out.push_back({std::filesystem::path("Data") / "BasicData" / "TileSetData.dat", data::writeTileSets(sets, o.seed, format)});
}

} // namespace authoring
