/*
 * Builds a game from one shared JSON description (a tile set, two maps and a sign event), then
 * reads the written files back through the data parsers to check tiles, events, the map list and
 * tile-set attributes. Each test parses kDescription again and builds into its own TempDir, so no
 * test sees another's output. The last test gives buildGame small broken descriptions and checks
 * that each DescriptionError message begins with the JSON path of the mistake.
 */
#include "authoring/MapWriter.h"
#include "authoring/TileSetWriter.h"

#include "core/Text.h"
#include "data/TileSet.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using nlohmann::json;

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector, and no error
// is raised here.
std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), {});
}

// Layer rows are strings whose characters are looked up in the legend: 'g' is tile 0, 'w' the
// autotile A1, '#' the raw value 5. '.' is not in the legend, and the test expects kBlankTile
// wherever it stands. The event without a number and the second map, which has only a size, get
// their numbers and file name from the builder.
const char* kDescription = R"({
  "title": "T",
  "assetsAtRunTime": ["MapChip\\base.png", "MapChip\\water.png", "CharaChip\\sign.png"],
  "tileSets": [
    {"name": "野原", "base": "MapChip\\base.png", "autotiles": ["MapChip\\water.png"],
     "baseTiles": 4, "attributes": {"A1": "block", "B2": ["upper", "counter"], "B3": "middle blockUp"},
     "tags": {"B1": 7}}
  ],
  "maps": [
    {"number": 2, "file": "MapData\\Field.mps", "name": "野原", "loop": "horizontal", "panorama": -1,
     "legend": {"g": 0, "w": "A1", "#": {"value": 5}},
     "layers": [
       ["gggg", "gwwg", "gwwg"],
       ["....", "..#.", "...."]
     ],
     "events": [
       {"number": 7, "name": "Sign", "x": 3, "y": 1, "pages": [
         {"graphic": "CharaChip\\sign.png", "direction": 4, "trigger": "check",
          "conditions": [["V1", ">=", 2], ["Self0", "==", "V2"]],
          "move": {"type": "random", "speed": 4, "passThrough": true},
          "shadow": 1, "contactRange": [1, 2],
          "script": [{"message": "こんにちは"}]},
         {"tile": 9, "trigger": "parallel"}
       ]},
       {"x": 0, "y": 2}
     ]},
    {"width": 2, "height": 2}
  ]
})";

TEST(MapSection, BuildsMapsThatTheReaderLoads) {
    testsupport::TempDir dir;
    const json d = json::parse(kDescription);
    // No BuildOptions are passed; the game goes under g, with map files in Data/MapData and the
    // tile set in Data/BasicData.
    authoring::buildGame(d, dir.path() / "g");
    data::MapData m;
    ASSERT_EQ(data::parseMapFile(readFile(dir.path() / "g" / "Data" / "MapData" / "Field.mps"), m),
              data::MapParse::Status::Ok);
    EXPECT_EQ(m.name, core::sjis("野原"));
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 3);
    // tile takes layer, x, y: the '#' in column 2 of row 1 of the second layer is read back as
    // tile(1, 2, 1) == 5.
    EXPECT_EQ(m.tile(0, 0, 0), 0);
    // The water's patterns come from its neighbours (the map edge counts as water).
    EXPECT_EQ(m.tile(0, 1, 1), 200214);
    EXPECT_EQ(m.tile(0, 2, 1), 202041);
    EXPECT_EQ(m.tile(0, 1, 2), 201414);
    EXPECT_EQ(m.tile(0, 2, 2), 204141);
    EXPECT_EQ(m.tile(1, 2, 1), 5);
    EXPECT_EQ(m.tile(1, 0, 0), data::kBlankTile);
    // Only two layers are described, so layer 2 is expected to be blank everywhere, here at its
    // far corner (3, 2).
    EXPECT_EQ(m.tile(2, 3, 2), data::kBlankTile);
    ASSERT_EQ(m.events.size(), 2u);
    const data::MapEvent& unnamed = m.events[0];  // number 1 (its place), sorted before 7
    EXPECT_EQ(unnamed.number, 1);
    EXPECT_EQ(unnamed.pages.size(), 1u);
    const data::MapEvent& sign = m.events[1];
    EXPECT_EQ(sign.number, 7);
    EXPECT_EQ(sign.x, 3);
    ASSERT_EQ(sign.pages.size(), 2u);
    const data::EventPage& p = sign.pages[0];
    EXPECT_EQ(p.tileGraphic, -1);
    EXPECT_EQ(p.graphicFile, "CharaChip\\sign.png");
    EXPECT_EQ(p.direction, 4);
    // Only the first two slots come from the page's two conditions; the last two hold the value
    // expected for an unused slot.
    EXPECT_EQ(p.conditionOps, (std::array<uint8_t, 4>{0x11, 0x21, 0x20, 0x20}));
    // Self0 becomes 1100000 and the right-hand V2 stays the value id 2000002, the same ids that
    // the ValueNames table lists.
    EXPECT_EQ(p.conditionVariables[1], 1100000);
    EXPECT_EQ(p.conditionValues[0], 2);
    EXPECT_EQ(p.conditionValues[1], 2000002);
    EXPECT_EQ(p.route.moveType, 2);
    EXPECT_EQ(p.route.speed, 4);
    // The description gives no frequency, so 3 is the page default;
    // Routes.CommandFormsAndPageDefaults expects the same.
    EXPECT_EQ(p.route.frequency, 3);
    EXPECT_EQ(p.route.pageOptions, 3 | 8);
    EXPECT_EQ(p.bytes, (std::vector<uint8_t>{1, 1, 2}));
    // The one message command plus the closing empty command that every assembled list ends with.
    EXPECT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(sign.pages[1].tileGraphic, 9);
    EXPECT_EQ(sign.pages[1].trigger, 2);
    // The second map: default file name, blank layers.
    data::MapData second;
    ASSERT_EQ(data::parseMapFile(readFile(dir.path() / "g" / "Data" / "MapData" / "Map001.mps"), second),
              data::MapParse::Status::Ok);
    EXPECT_EQ(second.width, 2);
    EXPECT_EQ(second.tile(0, 1, 1), data::kBlankTile);
}

// mapListFrom reads the same description without writing files; entries follow the order of the
// maps array, not their numbers.
TEST(MapSection, MapListEntries) {
    auto list = authoring::mapListFrom(json::parse(kDescription));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, 2);
    EXPECT_EQ(list[0].fileName, "MapData\\Field.mps");
    // "horizontal" is expected as loopMode 1; panorama -1 is kept as given, while a map without
    // panorama has none at all.
    EXPECT_EQ(list[0].loopMode, 1);
    EXPECT_EQ(list[0].panorama, -1);
    // The second map names no number; with 2 taken it gets 1, and its file name
    // MapData\\Map001.mps follows from that number.
    EXPECT_EQ(list[1].number, 1);
    EXPECT_EQ(list[1].fileName, "MapData\\Map001.mps");
    EXPECT_FALSE(list[1].panorama.has_value());
}

TEST(TileSetSection, AttributesAndTagsByTileName) {
    testsupport::TempDir dir;
    authoring::buildGame(json::parse(kDescription), dir.path() / "g");
    auto p = data::parseTileSets(readFile(dir.path() / "g" / "Data" / "BasicData" / "TileSetData.dat"));
    ASSERT_EQ(p.status, data::TileSetParse::Status::Ok);
    ASSERT_EQ(p.sets.size(), 1u);
    const data::TileSet& t = p.sets[0];
    EXPECT_EQ(t.name, core::sjis("野原"));
    EXPECT_EQ(t.images[0], "MapChip\\base.png");
    EXPECT_EQ(t.images[1], "MapChip\\water.png");
    EXPECT_EQ(t.images[2], "");
    // A1 sits at index 1 and B1 at index 9 of the attribute and tag arrays, so B2 and B3 are
    // indexes 10 and 11.
    ASSERT_EQ(t.attributes.size(), 12u);
    EXPECT_EQ(t.attributes[1], 0x0F);
    EXPECT_EQ(t.attributes[10], 0x90);
    EXPECT_EQ(t.attributes[11], 0x108);
    EXPECT_EQ(t.tags[9], 7);
}

// Each message is matched as a prefix with rfind(message, 0) == 0, so the error may go on past the
// expected text.
TEST(MapSection, MistakesNameTheirPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"maps": [{"layers": [["ab"]]}]})", "maps[0].layers[0][0] column 0: 'a' is not in the legend"},
        {R"({"maps": [{"layers": [["..", "."]]}]})", "maps[0].layers[0][1]: has 1 cells, the map is 2 wide"},
        {R"({"maps": [{"layers": [[".."]], "events": [{"pages": [{"trigger": "touch"}]}]}]})",
         "maps[0].events[0].pages[0].trigger: unknown name 'touch'"},
        {R"({"maps": [{"width": 2, "height": 2, "file": "..\\x.mps"}]})", "maps[0].file: '..\\x.mps' must name a file"},
        {R"({"maps": [{"width": 2, "height": 2}, {"number": 0, "width": 1, "height": 1}]})", "maps[1].number: map 0 twice"},
        {R"({"tileSets": [{"attributes": {"C1": 0}}]})", "tileSets[0].attributes: 'C1' is not a tile"},
        {R"({"tileSets": [{"attributes": {"B1": "solid"}}]})", "tileSets[0].attributes.B1: unknown attribute 'solid'"},
    };
    for (const auto& [description, message] : cases) {
        // A fresh directory for each case, so a partial build from one case cannot affect the
        // next.
        testsupport::TempDir dir;
        try {
            authoring::buildGame(json::parse(description), dir.path() / "g");
            ADD_FAILURE() << "no error for " << description;
        } catch (const authoring::DescriptionError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

} // namespace
