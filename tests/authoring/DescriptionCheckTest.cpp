// A description is read strictly: every unknown field, every reference to
// something that is not there and every wrong row is a mistake whose message
// names the place the author wrote.
#include "authoring/GameBuilder.h"

#include "support/ImageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using nlohmann::json;

namespace {

// An assets folder with a 128 x 128 base image (16 tiles of 32 x 32), two
// autotiles, a window skin, a character sheet, a picture and a piece of music.
struct Assets {
    // The temporary folder that holds the assets under "assets/" and also every output folder the
    // builds below write, so built games and their sources sit side by side.
    testsupport::TempDir dir;
    Assets() {
        // Encodes a w x h image filled with one colour and returns its bytes as a string for
        // dir.write; the 128 x 128 base image gives 4 x 4 = 16 tiles of 32 x 32, numbered 0 to 15,
        // which is why the LegendBaseTile case rejects tile 16.
        auto png = [](int w, int h) {
            auto bytes = testsupport::encodePng(w, h, std::vector<uint32_t>((size_t)w * h, 0xFF208040u));
            return std::string(bytes.begin(), bytes.end());
        };
        dir.write("assets/MapChip/base.png", png(128, 128));
        dir.write("assets/MapChip/water.png", png(32, 160));
        dir.write("assets/MapChip/grass.png", png(32, 160));
        dir.write("assets/SystemFile/skin.png", png(48, 48));
        dir.write("assets/CharaChip/hero.png", png(96, 128));
        dir.write("assets/Picture/title.png", png(64, 64));
        // The music file holds only a four-byte header, not a playable stream; the cases here
        // refer to it only by name.
        dir.write("assets/BGM/town.ogg", "OggS");
    }
    // Builds `description` (with these assets) and returns the mistake, or "" when it builds.
    std::string mistake(const json& description) const {
        // Works on a copy so the caller's description stays as it was; "assets" is a path relative
        // to baseDir.
        json d = description;
        d["assets"] = "assets";
        authoring::BuildOptions o;
        // baseDir is the temporary folder, so the relative "assets" folder and the asset names
        // written above resolve inside it.
        o.baseDir = dir.path();
        try {
            // Every call builds into the same "game" folder, so each case builds over whatever the
            // previous case left there.
            authoring::buildGame(d, dir.path() / "game", o);
        } catch (const authoring::DescriptionError& e) {
            return e.what();
        }
        // An empty string means the build succeeded, so a case that expects a message fails if
        // nothing was rejected.
        return "";
    }
};

// A tile set with the assets above and a 4 x 2 map; each case changes one thing.
json base() {
    // The legend maps "g" to base tile 0 and "~" to the first autotile, and the one layer of two
    // four-cell rows gives the 4 x 2 map.
    return json::parse(R"({
      "title": "T",
      "tileSets": [{"name": "t", "base": "MapChip\\base.png", "autotiles": ["MapChip\\water.png", "MapChip\\grass.png"]}],
      "maps": [{"tileSet": 0, "legend": {"g": 0, "~": "A1"}, "layers": [["gg~~", "gggg"]]}]
    })");
}

struct Case {
    const char* name;
    // Under a JSON merge patch, objects merge key by key but arrays are replaced whole, so a patch
    // touching "tileSets" or "maps" replaces the entire list; LegendWithoutBaseImage relies on
    // this to drop the base image while the map legend from base() stays.
    const char* patch;  // merged into base() (JSON merge patch)
    // Compared with what() in full, so any change of wording, place or punctuation in the
    // builder's messages fails the case.
    const char* message;
};

// GoogleTest finds this PrintTo by argument lookup and prints only the case name when a parameter
// is shown, instead of the raw struct bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Mistakes : public ::testing::TestWithParam<Case> {
protected:
    // One Assets object is shared by all cases of the suite: it is created once before the first
    // case and deleted after the last.
    static Assets* assets;
    static void SetUpTestSuite() { assets = new Assets; }
    static void TearDownTestSuite() { delete assets; }
};
Assets* Mistakes::assets = nullptr;

TEST_P(Mistakes, AreReportedWithTheirPlace) {
    json d = base();
    // Applies the case's patch to a fresh base(), so no case sees the changes made by another.
    d.merge_patch(json::parse(GetParam().patch));
    EXPECT_EQ(assets->mistake(d), GetParam().message);
}

// Each message names the place as a path into the description and suggests the nearest known name;
// when no name is near, as with 'xyzzy', the whole list of commands is given instead.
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
             "maps[0].events[0].pages[0]: unknown field 'triger' (did you mean 'trigger'?)"},
        // A command of the command table without a form of its own is written in the raw form.
        Case{"RawCommandName", R"({"commonEvents": [{"script": [{"save": 1}]}]})",
             "commonEvents[0].script[0]: unknown command 'save': write it as {\"code\": \"save\", \"args\": [...]}"}));

// Values of the right field but the wrong kind or range; frameRate 1 is rejected with the same
// message as 45.
INSTANTIATE_TEST_SUITE_P(
    WrongValues, Mistakes,
    ::testing::Values(
        Case{"TileSize", R"({"options": {"tileSize": 24}})", "options.tileSize: 16 or 32 is expected"},
        Case{"OptionRange", R"({"options": {"letterSpacing": 300}})",
             "options.letterSpacing: a number from 0 to 255 is expected"},
        Case{"FrameRate", R"({"options": {"frameRate": 45}})", "options.frameRate: 60 or 30 is expected"},
        Case{"FrameRateDivider", R"({"options": {"frameRate": 1}})", "options.frameRate: 60 or 30 is expected"},
        Case{"SaveArgumentCount", R"({"commonEvents": [{"script": [{"code": "save", "args": [0]}]}]})",
             "commonEvents[0].script[0].args: save takes [operation, slot or string place of a file name]"},
        Case{"SaveOperation", R"({"commonEvents": [{"script": [{"code": 220, "args": [3, 1]}]}]})",
             "commonEvents[0].script[0].args[0]: the operation is 0 (save), 1 (load) or 2 (play the save's replay), "
             "as a number"},
        Case{"ReadSaveArgumentCount", R"({"commonEvents": [{"script": [{"code": "readSave", "args": ["V1", 2]}]}]})",
             "commonEvents[0].script[0].args: readSave takes [target, slot or string place of a file name, address in "
             "the save] and optionally the flag 1"},
        Case{"ReadSaveIntoANumber", R"({"commonEvents": [{"script": [{"code": "readSave", "args": [4, 2, "Sys24"]}]}]})",
             "commonEvents[0].script[0].args[0]: the target is a variable (\"V1\", \"S2\", ...), not a number"},
        Case{"WriteSaveFlag", R"({"commonEvents": [{"script": [{"code": "writeSave", "args": ["V1", 2, "V3", 2]}]}]})",
             "commonEvents[0].script[0].args[3]: 0 or 1 is expected (1: the address is read from the place argument 3 "
             "names)"},
        Case{"MapFileName", R"({"maps": [{"file": 3}]})", "maps[0].file: a text is expected"},
        Case{"ItemDefault", R"({"databases": {"user": [{"items": [{"name": "A", "default": "x"}]}]}})",
             "databases.user[0].items[0].default: a whole number is expected"}));

// Files must be among the assets unless listed in "assetsAtRunTime"; numbered references are
// counted from 0, so with two common events the numbers 0 and 1 exist and 2 is reported, and with
// one tile set, tile set 4 is reported.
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
        Case{"PageGraphic",
             R"({"maps": [{"width": 4, "height": 2, "events": [{"x": 1, "pages": [{"graphic": "CharaChip\\hero.png"}, {"graphic": "CharaChip\\villager.png"}]}]}]})",
             "maps[0].events[0].pages[1].graphic: 'CharaChip\\villager.png' is not among the assets (list it in "
             "\"assetsAtRunTime\" when the game gets it another way)"},
        Case{"EventRightOfTheMap", R"({"maps": [{"width": 4, "height": 2, "events": [{"x": 4, "y": 1}]}]})",
             "maps[0].events[0].x: 4 is outside the map (x 0 to 3)"},
        Case{"EventAboveTheMap", R"({"maps": [{"width": 4, "height": 2, "events": [{"x": 0, "y": 0}, {"x": 3, "y": -1}]}]})",
             "maps[0].events[1].y: -1 is outside the map (y 0 to 1)"},
        // Sound lists name files under Data\ with their folder.
        Case{"SoundListFile", R"({"databases": {"system": [{"name": "BGM", "entries": [["BGM\\town.ogg"], ["town.ogg", 80]]}]}})",
             "databases.system[0].entries[1]: 'town.ogg' is not among the assets (list it in \"assetsAtRunTime\" "
             "when the game gets it another way)"},
        Case{"EffectListFile", R"({"databases": {"system": [{"type": 3, "entries": [["SE\\none.wav"]]}]}})",
             "databases.system[0].entries[0]: 'SE\\none.wav' is not among the assets (list it in \"assetsAtRunTime\" "
             "when the game gets it another way)"},
        Case{"SoundFile", R"({"commonEvents": [{"script": [{"bgm": {"file": "BGM\\town.ogg\n80"}}, {"se": {"file": "SE\\no.wav"}}]}]})",
             "commonEvents[0].script[1].se.file: 'SE\\no.wav' is not among the assets (list it in \"assetsAtRunTime\" "
             "when the game gets it another way)"},
        Case{"RawSoundFile", R"({"commonEvents": [{"script": [{"code": "sound", "args": [33554432, 0, 0], "strings": ["BGM\\x.ogg"]}]}]})",
             "commonEvents[0].script[0].strings[0]: 'BGM\\x.ogg' is not among the assets (list it in "
             "\"assetsAtRunTime\" when the game gets it another way)"},
        Case{"PictureFile",
             R"({"maps": [{"width": 4, "height": 2, "events": [{"pages": [{"script": [
                  {"code": "picture", "args": [0, 1], "strings": ["Picture\\title.png"]},
                  {"code": "picture", "args": [4096, 2], "strings": ["Picture\\titel.png"]}]}]}]}]})",
             "maps[0].events[0].pages[0].script[1].strings[0]: 'Picture\\titel.png' is not among the assets (list "
             "it in \"assetsAtRunTime\" when the game gets it another way)"},
        Case{"WindowSkinPicture", R"({"commonEvents": [{"script": [{"code": "picture", "args": [48, 1], "strings": ["skin.png"]}]}]})",
             "commonEvents[0].script[0].strings[0]: 'skin.png' is not among the assets (list it in "
             "\"assetsAtRunTime\" when the game gets it another way)"},
        Case{"CallCommon", R"({"commonEvents": [{"script": [{"callCommon": 1}, {"callCommon": 2}]}, {"name": "B"}]})",
             "commonEvents[0].script[1].callCommon: there is no common event 2 (the description has 2)"},
        Case{"RawCall", R"({"commonEvents": [{"script": [{"code": "call", "args": [500001, 0]}]}]})",
             "commonEvents[0].script[0].args[0]: there is no common event 1 (the description has 1)"},
        Case{"CallByName",
             R"({"commonEvents": [{"name": "Shop"}, {"script": [{"callByName": "Shop"}, {"callByName": "Shpo"}]}]})",
             "commonEvents[1].script[1].callByName: there is no common event named 'Shpo'"},
        Case{"CallCommonFile",
             R"({"commonEvents": [{"script": [{"callByName": "Data\\shop.common"}, {"callByName": "Data\\shp.common"}]}],
                 "commonFiles": {"Data\\shop.common": [{"name": "Buy"}]}})",
             "commonEvents[0].script[1].callByName: there is no common file 'Data\\shp.common' (\"commonFiles\" "
             "writes them, by path inside the game folder, or the assets hold them)"},
        Case{"JumpToAnotherPage",
             R"({"maps": [{"width": 1, "height": 1,
                         "events": [{"pages": [{"script": [{"label": "a"}]}, {"script": [{"jump": "a"}]}]}]}]})",
             "maps[0].events[0].pages[1].script[0].jump: no label 'a' in this script"}));

// Places are found even inside nested lists: layer rows are named by layer index and row index,
// and system database entries by their position in the list the author wrote.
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

// Shows that the assetsAtRunTime list is matched without regard to letter case: the base image
// name and its listed name differ only in case, and the build succeeds.
TEST(Description, ReferencesToFilesMadeAtRunTimeAreAllowedWhenListed) {
    Assets assets;
    json d = base();
    // The unchanged base() must build, so a later failure can only come from the change made after
    // it.
    EXPECT_EQ(assets.mistake(d), "");
    d["tileSets"][0]["base"] = "MapChip\\drawn-by-a-script.png";
    d["assetsAtRunTime"] = {"MapChip\\DRAWN-by-a-script.png"};
    EXPECT_EQ(assets.mistake(d), "");
    // Jumps to a label made while the game runs are not checked either.
    d["commonEvents"] = json::parse(R"([{"script": [{"jump": "L\\v[1]"}, {"label": "L1"}]}])");
    EXPECT_EQ(assets.mistake(d), "");
}

// What a script names while it runs (a variable, a text with value codes) is not
// checked; names of common events and files that the description brings are found.
TEST(Description, ReferencesMadeWhileTheGameRunsAreNotChecked) {
    // A fresh Assets here, so this test does not share a folder with the Mistakes suite.
    Assets assets;
    json d = base();
    // Each command names its target through a variable, a value code, a relative number or a name;
    // the callByName "data/More.common" still matches the common file "Data\\more.common" below
    // though letter case and separator differ.
    d["commonEvents"] = json::parse(R"([
      {"name": "Main", "script": [
        {"bgm": {"file": "BGM\\\\s[3]"}}, {"se": "V4"}, {"callCommon": "V2"}, {"callCommon": {"relative": 5}},
        {"callByName": "\\s[1]", "expand": true}, {"callByName": "Extra"}, {"callByName": "data/More.common"},
        {"code": "picture", "args": [16, 1, 0, 0, 0, 1, 255, 0, 0, 100, 0, 3000001]},
        {"code": "picture", "args": [32, 2], "strings": ["a text, not a file"]},
        {"code": "picture", "args": [1, 1], "strings": ["Picture\\moved.png"]},
        {"callCommon": 2}]}])");
    // The common file adds two common events named Extra and Other, which makes the callByName
    // "Extra" resolve.
    d["commonFiles"] = json::parse(R"({"Data\\more.common": [{"name": "Extra"}, {"name": "Other"}]})");
    // Common event 2 exists once the common file has been loaded.
    EXPECT_EQ(assets.mistake(d), "");
}

// A failed build changes nothing in the output folder; a build that succeeds
// replaces what builds make (an unpacked build removes an earlier Data.zolt) and
// keeps what the player wrote there.
TEST(Description, AFailedBuildLeavesTheOutputFolderAsItWas) {
    Assets assets;
    // pack is optional: OneArchive writes Data.zolt and Game.dat, while std::nullopt writes an
    // unpacked build with files under Data/.
    auto build = [&](json d, std::optional<authoring::PackLayout> pack, const std::string& folder) {
        d["assets"] = "assets";
        authoring::BuildOptions o;
        o.baseDir = assets.dir.path();
        o.pack = pack;
        authoring::buildGame(d, assets.dir.path() / folder, o);
    };
    // Maps each path under the folder, relative to the temporary folder, to its bytes, with
    // "(folder)" for directories, so comparing two maps finds any file added, removed or changed.
    auto contents = [&](const std::string& folder) {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(assets.dir.path() / folder)) {
            std::ifstream f(e.path(), std::ios::binary);
            files[std::filesystem::relative(e.path(), assets.dir.path()).string()] =
                e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(f), {}) : "(folder)";
        }
        return files;
    };
    // Lists names beginning with '.' directly in the temporary folder, the parent of the output
    // folders; after any build, failed or not, this list must be empty.
    auto leftovers = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(assets.dir.path()))
            if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
        return names;
    };

    // The first build is packed, so the folder holds Data.zolt and Game.dat that a later unpacked
    // build must deal with.
    build(base(), authoring::PackLayout::OneArchive, "game");
    // A file the player wrote after the build; every later build must keep it byte for byte.
    assets.dir.write("game/Save/SaveData01.sav", "the player's save");
    const auto before = contents("game");
    ASSERT_TRUE(before.count("game/Data.zolt"));
    ASSERT_TRUE(before.count("game/Game.dat"));

    // The title and the maps change, then a late mistake (a reference) stops the build.
    json bad = base();
    bad["title"] = "Other";
    bad["maps"][0]["events"] = json::parse(R"([{"pages": [{"graphic": "CharaChip\\none.png"}]}])");
    // The failing build is unpacked, which would remove Data.zolt if it got as far as writing; the
    // comparison below proves it did not.
    EXPECT_THROW(build(bad, std::nullopt, "game"), authoring::DescriptionError);
    // The whole folder, including the save and the packed files, must match the snapshot taken
    // before the failing build.
    EXPECT_EQ(contents("game"), before);
    // A failing build into a folder that does not yet exist must not create it, and must not leave
    // its parent "new" with a partial game either.
    EXPECT_THROW(build(bad, std::nullopt, "new/game"), authoring::DescriptionError);
    EXPECT_FALSE(std::filesystem::exists(assets.dir.path() / "new" / "game"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // A successful unpacked build over the packed one: Data.zolt goes, the database and assets
    // appear under Data/, and the save stays.
    build(base(), std::nullopt, "game");
    const auto after = contents("game");
    EXPECT_FALSE(after.count("game/Data.zolt"));
    EXPECT_TRUE(after.count("game/Data/BasicData/SysDataBase.dat"));
    EXPECT_TRUE(after.count("game/Data/MapChip/base.png"));
    EXPECT_EQ(after.at("game/Save/SaveData01.sav"), "the player's save");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// The outcome of one run of the command-line builder: its exit status and everything it wrote to
// standard output and standard error.
struct BuildRun {
    int status;
    std::string out, err;
};

// Runs the builder binary, whose path the GAMEBUILD_BINARY macro gives, through the shell and
// sends its two output streams to files in dir, which are read back afterwards.
BuildRun gamebuild(const testsupport::TempDir& dir, const std::string& args) {
    const std::string out = dir.str() + "/out.txt", err = dir.str() + "/err.txt";
    const int rc = std::system((std::string(GAMEBUILD_BINARY) + " " + args + " >" + out + " 2>" + err).c_str());
    auto slurp = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // std::system returns a wait status here; a run that ended by a signal rather than an exit is
    // reported as -1, which no test expects.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

// Exit status 0 is help, 2 is a usage mistake (no arguments or an unknown option) and 1 is a
// description that fails to build, with its message on standard error.
TEST(Gamebuild, HelpUsageAndMistakes) {
    testsupport::TempDir dir;
    const BuildRun help = gamebuild(dir, "--help");
    EXPECT_EQ(help.status, 0);
    // rfind with start 0 only matches at position 0, so this checks that the output begins with
    // the usage line.
    EXPECT_EQ(help.out.rfind("usage: gamebuild", 0), 0u) << help.out;
    EXPECT_EQ(gamebuild(dir, "").status, 2);
    EXPECT_EQ(gamebuild(dir, "--bogus a.json out").status, 2);

    // The same unknown top-level field as the TopLevel case, now reported through the command
    // line.
    dir.write("bad.json", R"({"title": "T", "commonEvent": []})");
    const BuildRun bad = gamebuild(dir, dir.str() + "/bad.json " + dir.str() + "/game");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("description: unknown field 'commonEvent' (did you mean 'commonEvents'?)"),
              std::string::npos)
        << bad.err;
}

// A description that is not well-formed JSON is reported by its line and column
// only: the parser's own words quote what it read, which may be the archive key.
TEST(Gamebuild, SyntaxErrorsNameTheLineAndColumnButNeverTheText) {
    testsupport::TempDir dir;
    dir.write("key.json", "{\"title\": \"T\",\n  \"archiveKey\": \"s3cretKey\n\"}");
    const BuildRun r = gamebuild(dir, dir.str() + "/key.json " + dir.str() + "/game");
    EXPECT_EQ(r.status, 1);
    // Standard error must equal this line exactly: program name, file, line and column, and no
    // text taken from the file.
    EXPECT_EQ(r.err, "gamebuild: " + dir.str() + "/key.json: line 2, column 27: the JSON is not well formed there\n");
    // A description that cannot be parsed stops the run before any output folder is made.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "game"));
}

} // namespace
