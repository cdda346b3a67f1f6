/*
 * Reads the maps part of a description into map data and map files. mapListFrom reads each map's
 * number, file, loop mode and panorama and refuses repeated numbers. mapFrom reads one map's
 * legend, up to three layers of rows, its size and its events, with pageFrom reading each event
 * page. addMaps pairs the two by index and makes one map file per list record, and withMapList
 * copies the list into the description's system database. A description without "maps" is seen
 * through mapsOf as one blank 20 x 15 map, so all three agree on it.
 */
#include "authoring/MapWriter.h"

#include "authoring/DescriptionFields.h"
#include "authoring/ScriptAssembler.h"
#include "map/MapTiles.h"

#include <map>

namespace authoring {

using nlohmann::json;

namespace {

// The fields of a map, of a map event and of an event page.
constexpr const char* kMapFields[] = {"number", "file",   "name",   "tileSet", "width", "height",
                                      "loop",   "panorama", "legend", "layers", "events"};
constexpr const char* kEventFields[] = {"number", "name", "x", "y", "pages"};
constexpr const char* kPageFields[] = {"graphic", "tile", "direction", "pattern", "opacity", "blend", "trigger",
                                       "conditions", "move", "script", "shadow", "contactRange"};

// Loop mode names and the numbers written for them; the page trigger names follow.
const std::map<std::string, int> kLoops = {{"none", 0}, {"horizontal", 1}, {"vertical", 2}, {"both", 3}};
const std::map<std::string, int> kPageTriggers = {
    {"check", 0}, {"auto", 1}, {"parallel", 2}, {"heroTouch", 3}, {"eventTouch", 4}};

// A cell of a layer: the value, and whether its autotile pattern is to be derived.
struct Cell {
    // derive is true only for cells taken from an "A1".."A7" legend entry.
    int32_t value = data::kBlankTile;
    bool derive = false;
};

Cell legendCell(const json& v, const std::string& where) {
    // A plain integer is a base tile number from 0 to 99999.
    if (v.is_number_integer()) return {integerIn(v, 0, 99999, where), false};
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "blank") return {data::kBlankTile, false};
        // "A1".."A7" give a placeholder autotile value whose pattern is worked out later: "A1" is
        // (1 + 1) * 100000 + 4444 = 204444, and "A7" is 804444.
        if (s.size() == 2 && s[0] == 'A' && s[1] >= '1' && s[1] <= '7') return {(s[1] - '0' + 1) * 100000 + 4444, true};
    }
    // {"value": n} writes n exactly as given, with no range check and no derivation.
    if (v.is_object() && v.size() == 1 && v.contains("value")) {
        const json& r = v["value"];
        if (!r.is_number_integer()) fail(where + ".value", "a tile value is expected");
        return {r.get<int32_t>(), false};
    }
    fail(where, "a legend entry is a base tile number, \"A1\"..\"A7\", \"blank\" or {\"value\": n}");
}

using Grid = std::vector<std::vector<Cell>>;  // rows of cells

Grid layerFrom(const json& rows, const std::map<std::string, Cell>& legend, const std::string& where) {
    if (!rows.is_array()) fail(where, "a layer is a list of rows");
    Grid grid;
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::string w = where + "[" + std::to_string(y) + "]";
        const json& row = rows[y];
        std::vector<Cell> cells;
        // A symbol missing from the legend is reported with the row and column where it stands.
        auto symbol = [&](const std::string& key, const std::string& at) {
            auto it = legend.find(key);
            if (it == legend.end()) fail(at, "'" + key + "' is not in the legend");
            return it->second;
        };
        if (row.is_string()) {
            const std::string s = row.get<std::string>();
            for (size_t x = 0; x < s.size(); ++x) {
                // Each byte of a text row is one symbol, so bytes of multi-byte letters are
                // refused rather than split.
                if ((unsigned char)s[x] >= 0x80) fail(w, "row texts use ASCII symbols; write other symbols as lists");
                cells.push_back(symbol(std::string(1, s[x]), w + " column " + std::to_string(x)));
            }
        } else if (row.is_array()) {
            for (size_t x = 0; x < row.size(); ++x) {
                const std::string at = w + "[" + std::to_string(x) + "]";
                // In list rows a number is a tile value taken as written and a string is looked up
                // in the legend, so symbols longer than one letter work only here.
                if (row[x].is_number_integer()) cells.push_back({row[x].get<int32_t>(), false});
                else if (row[x].is_string()) cells.push_back(symbol(row[x].get<std::string>(), at));
                else fail(at, "a tile value or a legend symbol is expected");
            }
        } else {
            fail(w, "a row is a text of legend symbols or a list of values");
        }
        // Rows keep their own lengths; mapFrom compares them with the map's width.
        grid.push_back(std::move(cells));
    }
    return grid;
}

data::EventPage pageFrom(const json& d, const std::string& where) {
    allowOnly(d, kPageFields, where);
    data::EventPage p;
    if (d.contains("graphic") && d.contains("tile")) fail(where, "a page shows a graphic or a tile, not both");
    if (d.contains("graphic")) p.graphicFile = gameText(d["graphic"], where + ".graphic");
    if (d.contains("tile")) p.tileGraphic = integerIn(d["tile"], 0, 1000000, where + ".tile");
    if (d.contains("direction")) p.direction = (uint8_t)integerIn(d["direction"], 0, 9, where + ".direction");
    if (d.contains("pattern")) p.pattern = (uint8_t)integerIn(d["pattern"], 0, 255, where + ".pattern");
    if (d.contains("opacity")) p.opacity = (uint8_t)integerIn(d["opacity"], 0, 255, where + ".opacity");
    if (d.contains("blend")) p.blendMode = (uint8_t)integerIn(d["blend"], 0, 255, where + ".blend");
    if (d.contains("trigger")) p.trigger = (uint8_t)named(d["trigger"], kPageTriggers, where + ".trigger", 0, 255);
    if (d.contains("conditions")) {
        const json& c = d["conditions"];
        if (!c.is_array() || c.size() > 4) fail(where + ".conditions", "up to four conditions");
        for (size_t i = 0; i < c.size(); ++i) {
            const std::string w = where + ".conditions[" + std::to_string(i) + "]";
            if (!c[i].is_array() || c[i].size() != 3) fail(w, "a condition is [variable, operator, value]");
            // The operator, by name or as 0..15, goes into the high four bits and the low bit is
            // always set: operator 2 gives 1 | 2 << 4 = 33.
            p.conditionOps[i] = (uint8_t)(1 | named(c[i][1], comparisonOperators(), w + "[1]", 0, 15) << 4);
            p.conditionVariables[i] = valueId(c[i][0], w + "[0]");
            p.conditionValues[i] = valueId(c[i][2], w + "[2]");
        }
    }
    if (d.contains("move")) p.route = assembleRoute(d["move"], where + ".move", true);
    // A page without "script" still gets the commands of an empty script.
    p.commands = assembleScript(d.contains("script") ? d["script"] : json::array(), where + ".script");
    // Shadow goes into extra byte 0, and the contact range into bytes 1 and 2.
    if (d.contains("shadow")) p.bytes[0] = (uint8_t)integerIn(d["shadow"], 0, 255, where + ".shadow");
    if (d.contains("contactRange")) {
        const json& r = d["contactRange"];
        if (!r.is_array() || r.size() != 2) fail(where + ".contactRange", "[x, y] is expected");
        p.bytes[1] = (uint8_t)integerIn(r[0], 0, 255, where + ".contactRange[0]");
        p.bytes[2] = (uint8_t)integerIn(r[1], 0, 255, where + ".contactRange[1]");
    }
    return p;
}

data::MapEvent eventFrom(const json& d, int index, const std::string& where) {
    allowOnly(d, kEventFields, where);
    data::MapEvent e;
    // Without "number" an event takes its index in the list. x and y default to 0 and are held to
    // the map only by the reference check.
    e.number = d.contains("number") ? integerIn(d["number"], 0, 499999, where + ".number") : index;
    if (d.contains("name")) e.name = gameText(d["name"], where + ".name");
    e.x = d.contains("x") ? integerIn(d["x"], -100000, 100000, where + ".x") : 0;
    e.y = d.contains("y") ? integerIn(d["y"], -100000, 100000, where + ".y") : 0;
    if (d.contains("pages")) {
        const json& pages = d["pages"];
        if (!pages.is_array() || pages.empty()) fail(where + ".pages", "a list of at least one page is expected");
        // The listed pages replace those a new data::MapEvent starts with; without "pages" those
        // stay.
        e.pages.clear();
        for (size_t i = 0; i < pages.size(); ++i) e.pages.push_back(pageFrom(pages[i], where + ".pages[" + std::to_string(i) + "]"));
    }
    return e;
}

std::string defaultFileName(int number) {
    char name[32];
    // %03d pads to three digits: map 7 gives "MapData\\Map007.mps" and map 1234 gives
    // "MapData\\Map1234.mps". Numbers up to 99999 fit the buffer.
    std::snprintf(name, sizeof name, "MapData\\Map%03d.mps", number);
    return name;
}

} // namespace

data::MapData mapFrom(const json& d, const std::string& where) {
    allowOnly(d, kMapFields, where);
    data::MapData m;
    if (d.contains("name")) m.name = gameText(d["name"], where + ".name");
    if (d.contains("tileSet")) m.tileSet = integerIn(d["tileSet"], 0, 1000000, where + ".tileSet");
    // "." and " " mean a blank tile unless the legend gives them another meaning.
    std::map<std::string, Cell> legend = {{".", {}}, {" ", {}}};
    if (d.contains("legend")) {
        if (!d["legend"].is_object()) fail(where + ".legend", "an object of symbol -> tile is expected");
        for (auto it = d["legend"].begin(); it != d["legend"].end(); ++it)
            legend[it.key()] = legendCell(it.value(), where + ".legend." + it.key());
    }
    std::vector<Grid> grids;
    if (d.contains("layers")) {
        const json& layers = d["layers"];
        if (!layers.is_array() || layers.size() > 3) fail(where + ".layers", "up to three layers");
        for (size_t l = 0; l < layers.size(); ++l)
            grids.push_back(layerFrom(layers[l], legend, where + ".layers[" + std::to_string(l) + "]"));
    }
    // Without a width and a height the map takes the most common row length and
    // layer height (the first one on a tie), so that one row or layer that
    // differs is the one reported.
    std::vector<int> rowLengths, layerHeights;
    for (const Grid& g : grids) {
        // An empty layer adds no height and no rows.
        if (!g.empty()) layerHeights.push_back((int)g.size());
        for (const auto& row : g) rowLengths.push_back((int)row.size());
    }
    auto mostCommon = [](const std::vector<int>& values) {
        std::map<int, int> counts;
        for (int v : values) ++counts[v];
        int best = 0, seen = 0;
        // Walking the values in order, not the map, makes the first value win a tie: rows of 20,
        // 19, 19 and 20 count 2 each, and 20 is kept. With no values the result is 0, which the
        // check below refuses.
        for (int v : values)
            if (counts[v] > seen) best = v, seen = counts[v];
        return best;
    };
    int width = d.contains("width") ? integerIn(d["width"], 1, 100000, where + ".width") : mostCommon(rowLengths);
    int height = d.contains("height") ? integerIn(d["height"], 1, 100000, where + ".height") : mostCommon(layerHeights);
    // A described width or height is at least 1, so this fails only when mostCommon had nothing to
    // count.
    if (width < 1 || height < 1) fail(where, "a map needs layers or a width and a height");
    for (size_t l = 0; l < grids.size(); ++l) {
        const Grid& g = grids[l];
        const std::string w = where + ".layers[" + std::to_string(l) + "]";
        // Rows beyond the height are not checked for width, because the row count check below
        // reports that layer.
        for (size_t y = 0; y < g.size() && (int)y < height; ++y)
            if ((int)g[y].size() != width)
                fail(w + "[" + std::to_string(y) + "]", "has " + std::to_string(g[y].size()) + " cells, the map is " +
                                                            std::to_string(width) + " wide");
        // An empty layer passes and is left blank.
        if (!g.empty() && (int)g.size() != height)
            fail(w, "has " + std::to_string(g.size()) + " rows, the map is " + std::to_string(height) + " high");
    }
    // All layers are cleared to the size first, so layers not described stay blank.
    m.clearLayers(width, height);
    // All plain values of a layer are set before any cell is derived, so each derived cell sees
    // its neighbours on every side. Derivation then reads m as it stands, including cells derived
    // earlier in the same pass.
    for (size_t l = 0; l < grids.size(); ++l) {
        for (int y = 0; y < (int)grids[l].size(); ++y)
            for (int x = 0; x < width; ++x) m.setTile((int)l, x, y, grids[l][(size_t)y][(size_t)x].value);
        // Autotiles named in the legend get the pattern their neighbours give them.
        for (int y = 0; y < (int)grids[l].size(); ++y)
            for (int x = 0; x < width; ++x)
                if (grids[l][(size_t)y][(size_t)x].derive) m.setTile((int)l, x, y, map::derivedAutotile(m, (int)l, x, y));
    }
    if (d.contains("events")) {
        const json& events = d["events"];
        if (!events.is_array()) fail(where + ".events", "a list of events is expected");
        // The event's index is passed as its default number.
        for (size_t i = 0; i < events.size(); ++i)
            m.events.push_back(eventFrom(events[i], (int)i, where + ".events[" + std::to_string(i) + "]"));
    }
    return m;
}

namespace {

const json& mapsOf(const json& d) {
    // Static, so the reference returned stays valid after the call.
    static const json kOneBlankMap = json::array({json{{"width", 20}, {"height", 15}}});
    return d.contains("maps") ? d["maps"] : kOneBlankMap;
}

} // namespace

std::vector<MapListRecord> mapListFrom(const json& d) {
    std::vector<MapListRecord> out;
    const json& maps = mapsOf(d);
    if (!maps.is_array()) fail("maps", "a list of maps is expected");
    for (size_t i = 0; i < maps.size(); ++i) {
        const std::string where = "maps[" + std::to_string(i) + "]";
        const json& m = maps[i];
        if (!m.is_object()) fail(where, "a map is an object");
        MapListRecord r;
        // A map without "number" takes its index; 0..99999 keeps the default file name within its
        // buffer.
        r.number = m.contains("number") ? integerIn(m["number"], 0, 99999, where + ".number") : (int)i;
        // fileText stays UTF-8 for pathInside and the map list; fileName is its CP932 form.
        r.fileText = m.contains("file") ? textOf(m["file"], where + ".file") : defaultFileName(r.number);
        r.fileName = gameText(json(r.fileText), where + ".file");
        if (m.contains("loop")) r.loopMode = named(m["loop"], kLoops, where + ".loop", 0, 3);
        if (m.contains("panorama")) r.panorama = integerIn(m["panorama"], -1, 1000000, where + ".panorama");
        // Each number is compared with those of the earlier maps, so the second use of a number is
        // the one reported.
        for (const MapListRecord& other : out)
            if (other.number == r.number) fail(where + ".number", "map " + std::to_string(r.number) + " twice");
        out.push_back(r);
    }
    return out;
}

void addMaps(const json& d, GameFiles& out, const BuildOptions& o) {
    // The list is read first, so errors in numbers, files and loops come before errors in any
    // map's content, and list[i] stays paired with mapsOf(d)[i].
    const std::vector<MapListRecord> list = mapListFrom(d);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "maps[" + std::to_string(i) + "]";
        // pathInside with "Data" puts the file under Data and refuses names that would leave it.
        // Each map's seed is the build seed plus its number, so a map's bytes do not depend on its
        // place in the list.
        out.push_back({pathInside("Data", list[i].fileText, where + ".file"),
                       data::writeMapFile(mapFrom(mapsOf(d)[i], where), o.seed + (uint32_t)list[i].number)});
    }
}

json withMapList(const json& d) {
    json out = d;
    if (out.contains("databases") && !out["databases"].is_object()) return out;  // reported by the database writer
    // operator[] creates "databases" and "system" as null values in the copy when they are
    // missing.
    json& system = out["databases"]["system"];
    // A system database written as an object keeps its types under "types". Any other form, null
    // included, is taken as the list of types itself.
    json& types = system.is_object() ? system["types"] : system;
    if (types.is_null()) types = json::array();
    if (!types.is_array()) return out;
    // A described type 0, or a type named "Maps", means the author fills the map list, so the copy
    // is returned unchanged.
    for (const json& t : types)
        if (t.is_object() && ((t.contains("type") && t["type"] == 0) || (t.contains("name") && t["name"] == "Maps")))
            return out;
    const std::vector<MapListRecord> list = mapListFrom(d);
    int last = -1;
    for (const MapListRecord& r : list) last = std::max(last, r.number);
    json entries = json::array();
    // There is one entry for each number from 0 to the highest map number: maps 0 and 3 give four
    // entries, and 1 and 2 keep the blank default. With no maps there are no entries.
    for (int n = 0; n <= last; ++n) entries.push_back(json::array({"", 0, 0, 0, -2}));
    // A panorama below -1 leaves the map's panorama as it is.
    for (const MapListRecord& r : list)
        entries[(size_t)r.number] = json::array({r.fileText, 0, 0, r.loopMode, r.panorama.value_or(-2)});
    // Added after the described types, so that their places in messages stay the ones the author wrote.
    types.push_back(json{{"type", 0},
                                     {"name", "Maps"},
                                     {"items", {"File:string", "Item1", "Item2", "Loop", "Panorama=-2"}},
                                     {"entries", entries}});
    return out;
}

} // namespace authoring
