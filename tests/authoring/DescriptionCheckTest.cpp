// A description is read strictly: every unknown field, every reference to
// something that is not there and every wrong row is a mistake whose message
// names the place the author wrote.
#include "authoring/GameBuilder.h"

#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

using nlohmann::json;

namespace {

// An assets folder with a 128 x 128 base image (16 tiles of 32 x 32), two
// autotiles and a window skin.
struct Assets {
    testsupport::TempDir dir;
    Assets() {
        auto png = [](int w, int h) {
            auto bytes = testsupport::encodePng(w, h, std::vector<uint32_t>((size_t)w * h, 0xFF208040u));
            return std::string(bytes.begin(), bytes.end());
        };
        dir.write("assets/MapChip/base.png", png(128, 128));
        dir.write("assets/MapChip/water.png", png(32, 160));
        dir.write("assets/MapChip/grass.png", png(32, 160));
        dir.write("assets/SystemFile/skin.png", png(48, 48));
    }
    // Builds `description` (with these assets) and returns the mistake, or "" when it builds.
    std::string mistake(const json& description) const {
        json d = description;
        d["assets"] = "assets";
        authoring::BuildOptions o;
        o.baseDir = dir.path();
        try {
            authoring::buildGame(d, dir.path() / "game", o);
        } catch (const authoring::DescriptionError& e) {
            return e.what();
        }
        return "";
    }
};

// A tile set with the assets above and a 4 x 2 map; each case changes one thing.
json base() {
    return json::parse(R"({
      "title": "T",
      "tileSets": [{"name": "t", "base": "MapChip\\base.png", "autotiles": ["MapChip\\water.png", "MapChip\\grass.png"]}],
      "maps": [{"tileSet": 0, "legend": {"g": 0, "~": "A1"}, "layers": [["gg~~", "gggg"]]}]
    })");
}

struct Case {
    const char* name;
    const char* patch;  // merged into base() (JSON merge patch)
    const char* message;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Mistakes : public ::testing::TestWithParam<Case> {
protected:
    static Assets* assets;
    static void SetUpTestSuite() { assets = new Assets; }
    static void TearDownTestSuite() { delete assets; }
};
Assets* Mistakes::assets = nullptr;

TEST_P(Mistakes, AreReportedWithTheirPlace) {
    json d = base();
    d.merge_patch(json::parse(GetParam().patch));
    EXPECT_EQ(assets->mistake(d), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    UnknownFields, Mistakes,
    ::testing::Values(
        Case{"TopLevel", R"({"commonEvent": []})", "description: unknown field 'commonEvent' (did you mean 'commonEvents'?)"},
        Case{"Option", R"({"options": {"tilesize": 16}})", "options: unknown option 'tilesize' (did you mean 'tileSize'?)"},
        Case{"DatabaseName", R"({"databases": {"sytem": []}})", "databases: unknown field 'sytem' (did you mean 'system'?)"},
        Case{"DatabaseObject", R"({"databases": {"user": {"verison": "old", "types": []}}})",
             "databases.user: unknown field 'verison' (did you mean 'version'?)"},
        Case{"Type", R"({"databases": {"system": [{"name": "Start position", "entires": [[0, 1, 1]]}]}})",
             "databases.system[0]: unknown field 'entires' (did you mean 'entries'?)"},
        Case{"Item", R"({"databases": {"user": [{"items": [{"name": "A", "knd": "int"}]}]}})",
             "databases.user[0].items[0]: unknown field 'knd' (did you mean 'kind'?)"},
        Case{"Entry", R"({"databases": {"user": [{"items": ["A"], "entries": [{"valeus": [1]}]}]}})",
             "databases.user[0].entries[0]: unknown field 'valeus' (did you mean 'values'?)"},
        Case{"Command", R"({"commonEvents": [{"script": [{"wait": 1}, {"mesage": "hi"}]}]})",
             "commonEvents[0].script[1]: unknown command 'mesage' (did you mean 'message'?)"},
        Case{"CommandFarFromAny", R"({"commonEvents": [{"script": [{"xyzzy": 1}]}]})",
             "commonEvents[0].script[0]: unknown command 'xyzzy' (commands: code, message, choices, if, ifText, set, "
             "setText, loop, repeat, wait, label, jump, erase, moveRoute, callCommon, callEvent, callByName, "
             "reserveCommon, reserveEvent, bgm, bgs, se, speak)"},
        Case{"CommonEvent", R"({"commonEvents": [{"trigger": "autorun", "conditon": ["V1", "==", 0]}]})",
             "commonEvents[0]: unknown field 'conditon' (did you mean 'condition'?)"},
        Case{"TileSet", R"({"tileSets": [{"autotile": []}]})",
             "tileSets[0]: unknown field 'autotile' (did you mean 'autotiles'?)"},
        Case{"Map", R"({"maps": [{"tileset": 0}]})", "maps[0]: unknown field 'tileset' (did you mean 'tileSet'?)"},
        Case{"Page", R"({"maps": [{"width": 1, "height": 1, "events": [{"pages": [{"triger": "check"}]}]}]})",
             "maps[0].events[0].pages[0]: unknown field 'triger' (did you mean 'trigger'?)"}));

INSTANTIATE_TEST_SUITE_P(
    WrongValues, Mistakes,
    ::testing::Values(
        Case{"TileSize", R"({"options": {"tileSize": 24}})", "options.tileSize: 16 or 32 is expected"},
        Case{"OptionRange", R"({"options": {"letterSpacing": 300}})",
             "options.letterSpacing: a number from 0 to 255 is expected"},
        Case{"MapFileName", R"({"maps": [{"file": 3}]})", "maps[0].file: a text is expected"},
        Case{"ItemDefault", R"({"databases": {"user": [{"items": [{"name": "A", "default": "x"}]}]}})",
             "databases.user[0].items[0].default: a whole number is expected"}));

INSTANTIATE_TEST_SUITE_P(
    References, Mistakes,
    ::testing::Values(
        Case{"BaseImage", R"({"tileSets": [{"base": "MapChip\\none.png"}]})",
             "tileSets[0].base: 'MapChip\\none.png' is not among the assets (list it in \"assetsAtRunTime\" when "
             "the game gets it another way)"},
        Case{"Autotile", R"({"tileSets": [{"autotiles": ["MapChip\\water.png", "MapChip\\lava.png"]}]})",
             "tileSets[0].autotiles[1]: 'MapChip\\lava.png' is not among the assets (list it in \"assetsAtRunTime\" "
             "when the game gets it another way)"},
        Case{"WindowSkin",
             R"({"databases": {"system": [{"name": "Start position", "entries": [[0, 1, 1]]},
                                           {"type": 10, "entries": [["SystemFile\\skin.png"], ["SystemFile\\skn.png"]]}]}})",
             "databases.system[1].entries[1]: 'SystemFile\\skn.png' is not among the assets (list it in "
             "\"assetsAtRunTime\" when the game gets it another way)"},
        Case{"TileSetNumber", R"({"maps": [{"tileSet": 4, "width": 1, "height": 1}]})", "maps[0].tileSet: there is no tile set 4 (the description has 1)"},
        Case{"LegendAutotile", R"({"maps": [{"legend": {"~": "A3"}, "layers": [["~"]]}]})",
             "maps[0].legend.~: A3 is not an autotile of tile set 0 (it has 2)"},
        Case{"LegendBaseTile", R"({"maps": [{"legend": {"g": 16}, "layers": [["g"]]}]})",
             "maps[0].legend.g: base tile 16 is not in MapChip\\base.png (16 tiles of 32 x 32)"},
        Case{"LegendWithoutBaseImage", R"({"tileSets": [{"name": "no base image"}]})",
             "maps[0].legend.g: base tile 0, but tile set 0 has no base image"},
        Case{"Jump", R"({"commonEvents": [{"script": [{"label": "top"}, {"if": ["V1", "==", 1], "then": [{"jump": "tpo"}]}]}]})",
             "commonEvents[0].script[1].then[0].jump: no label 'tpo' in this script"},
        Case{"JumpToAnotherPage",
             R"({"maps": [{"width": 1, "height": 1,
                         "events": [{"pages": [{"script": [{"label": "a"}]}, {"script": [{"jump": "a"}]}]}]}]})",
             "maps[0].events[0].pages[1].script[0].jump: no label 'a' in this script"}));

INSTANTIATE_TEST_SUITE_P(
    Places, Mistakes,
    ::testing::Values(
        // The other rows decide the width, so the one wrong row is named.
        Case{"OneLongRow", R"({"maps": [{"legend": {"g": 0}, "layers": [["gggg", "gggg"], ["....", "....."]]}]})",
             "maps[0].layers[1][1]: has 5 cells, the map is 4 wide"},
        Case{"OneShortLayer", R"({"maps": [{"legend": {"g": 0}, "layers": [["gggg", "gggg"], ["...."], ["....", "...."]]}]})",
             "maps[0].layers[1]: has 1 rows, the map is 2 high"},
        // The map list that maps add to the system database does not move the types the author wrote.
        Case{"SystemTypes",
             R"({"databases": {"system": [{"type": 7, "entries": [[0, 1, 1]]}, {"type": 1, "entries": [["a.ogg"]]},
                                           {"type": 3, "entries": [["b.ogg", "loud"]]}]}})",
             "databases.system[2].entries[0]: item 'Volume' takes a number"}));

TEST(Description, ReferencesToFilesMadeAtRunTimeAreAllowedWhenListed) {
    Assets assets;
    json d = base();
    EXPECT_EQ(assets.mistake(d), "");
    d["tileSets"][0]["base"] = "MapChip\\drawn-by-a-script.png";
    d["assetsAtRunTime"] = {"MapChip\\DRAWN-by-a-script.png"};
    EXPECT_EQ(assets.mistake(d), "");
    // Jumps to a label made while the game runs are not checked either.
    d["commonEvents"] = json::parse(R"([{"script": [{"jump": "L\\v[1]"}, {"label": "L1"}]}])");
    EXPECT_EQ(assets.mistake(d), "");
}

struct BuildRun {
    int status;
    std::string out, err;
};

BuildRun gamebuild(const testsupport::TempDir& dir, const std::string& args) {
    const std::string out = dir.str() + "/out.txt", err = dir.str() + "/err.txt";
    const int rc = std::system((std::string(GAMEBUILD_BINARY) + " " + args + " >" + out + " 2>" + err).c_str());
    auto slurp = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

TEST(Gamebuild, HelpUsageAndMistakes) {
    testsupport::TempDir dir;
    const BuildRun help = gamebuild(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: gamebuild", 0), 0u) << help.out;
    EXPECT_EQ(gamebuild(dir, "").status, 2);
    EXPECT_EQ(gamebuild(dir, "--bogus a.json out").status, 2);

    dir.write("bad.json", R"({"title": "T", "commonEvent": []})");
    const BuildRun bad = gamebuild(dir, dir.str() + "/bad.json " + dir.str() + "/game");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("description: unknown field 'commonEvent' (did you mean 'commonEvents'?)"),
              std::string::npos)
        << bad.err;
}

} // namespace
