// `Game --check` on the demo as shipped, on copies of it damaged in the ways
// games copied from old discs are, and on folders that are not games.
#include "authoring/GamePacker.h"
#include "kit/Encoding.h"
#include "support/GameRun.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A copy of the demo to damage.
fs::path demoCopy(const testsupport::TempDir& scratch, const char* from = DEMO_GAME_DIR) {
    const fs::path game = scratch.path() / "game";
    fs::copy(from, game, fs::copy_options::recursive);
    return game;
}

testsupport::RunResult check(const fs::path& game, bool json) {
    std::vector<std::string> args = {"--check", game.string()};
    if (json) args.push_back("--json");
    return testsupport::runGame(args);
}

nlohmann::json checkJson(const fs::path& game) {
    auto r = check(game, true);
    nlohmann::json j = nlohmann::json::parse(r.stdoutText, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.stdoutText;
    EXPECT_EQ(j.value("exitStatus", -1), r.exitStatus);
    return j;
}

// The finding of this kind about this file (null when there is none).
nlohmann::json findingAbout(const nlohmann::json& report, const std::string& kind, const std::string& file) {
    for (const auto& f : report["findings"])
        if (f["kind"] == kind && f["file"] == file) return f;
    return nullptr;
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
}

TEST(GameCheck, TheDemoIsCleanAndPlayable) {
    testsupport::TempDir scratch;
    const fs::path game = demoCopy(scratch);
    auto text = check(game, false);
    EXPECT_EQ(text.exitStatus, 0) << text.stdoutText;
    EXPECT_NE(text.stdoutText.find("files checked: no problems."), std::string::npos) << text.stdoutText;
    const nlohmann::json j = checkJson(game);
    EXPECT_TRUE(j["findings"].empty()) << j.dump(2);
    EXPECT_TRUE(j["computedNames"].empty()) << j.dump(2);
    // Every data file, the maps, the .common file and what they name.
    EXPECT_GT(j["filesChecked"].get<int>(), 30);
    // What plays differently here is said, not counted as a problem: the demo's title music is MIDI.
    EXPECT_EQ(j["differences"]["midi"]["files"], nlohmann::json::array({"Data\\BGM\\title.mid"}));
    EXPECT_EQ(j["differences"]["speech"]["commands"], 1);
    // Nothing was written into the game folder: no Game.ini, no Log.txt.
    EXPECT_FALSE(fs::exists(game / "Game.ini"));
    EXPECT_FALSE(fs::exists(game / "Log.txt"));
    // The packed demo reads the same through its archive.
    testsupport::TempDir packedScratch;
    const nlohmann::json packed = checkJson(demoCopy(packedScratch, DEMO_PACKED_DIR));
    EXPECT_TRUE(packed["findings"].empty()) << packed.dump(2);
    EXPECT_EQ(packed["filesChecked"], j["filesChecked"]);
}

// The demo built from its description with one more common event, which loads a
// ".common" file that the game does not have.
struct DemoWithExtraEvent {
    int extraEvent = 0;  // before the game: it is set while the game is built
    testsupport::GameFolderFixture game;
    static nlohmann::json description(int* extraEvent) {
        std::ifstream f(DEMO_DESCRIPTION);
        nlohmann::json d = nlohmann::json::parse(f);
        d["assets"] = (fs::path(DEMO_GAME_DIR).parent_path() / "assets").string();
        *extraEvent = (int)d["commonEvents"].size();
        d["commonEvents"].push_back(
            {{"name", "Extra"}, {"trigger", "called"}, {"script", {{{"message", "…"}}, {{"callByName", "Data\\extra.common"}}}}});
        return d;
    }
    DemoWithExtraEvent() : game(description(&extraEvent)) {}
};

TEST(GameCheck, EachDamageIsNamedAtItsPlace) {
    DemoWithExtraEvent demo;
    const fs::path game = demo.game.path();
    fs::remove(game / "Data/MapChip/water.png");                          // a tile-set image
    fs::rename(game / "Data/SE/cursor.wav", game / "Data/SE/cursor1.wav"); // a sound of the system database
    writeBytes(game / "Data/Picture/title.png", "\x89PNG\r\n\x1a\nnot really");  // a picture of a common event
    const auto map = fs::file_size(game / "Data/MapData/Shop.mps");
    fs::resize_file(game / "Data/MapData/Shop.mps", map / 2);             // the second map, cut short

    auto text = check(game, false);
    EXPECT_EQ(text.exitStatus, 1);
    const std::string& out = text.stdoutText;
    for (const char* line : {
             "missing: Data\\MapChip\\water.png at Data\\BasicData\\TileSetData.dat タイルセット0 画像1\n",
             "missing: Data\\SE\\cursor.wav at Data\\BasicData\\SysDataBase.dat ｼｽﾃﾑDBﾀｲﾌﾟ3-1\n",
             "undecodable: Data\\Picture\\title.png at Data\\BasicData\\CommonEvent.dat コモンEv 0 行",
             "damaged: Data\\MapData\\Shop.mps at Data\\BasicData\\SysDataBase.dat ｼｽﾃﾑDBﾀｲﾌﾟ0-1 - エラー：マップデータ "
             "MapData\\Shop.mps が破損しているか、 マップファイル形式ではありません。\n",
             "missing: Data\\extra.common at Data\\BasicData\\CommonEvent.dat コモンEv ",
             "5 problems (3 missing, 1 damaged, 1 undecodable). Something the game uses will fail.\n",
         })
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n---\n" << out;

    const nlohmann::json j = checkJson(game);
    EXPECT_EQ(j["summary"]["problems"], 5) << j.dump(2);
    EXPECT_EQ(j["summary"]["byKind"], (nlohmann::json{{"missing", 3}, {"damaged", 1}, {"undecodable", 1}}));
    const nlohmann::json picture = findingAbout(j, "undecodable", "Data\\Picture\\title.png");
    ASSERT_TRUE(picture.is_object()) << j.dump(2);
    EXPECT_TRUE(picture["blocksPlay"].get<bool>());
    EXPECT_EQ(picture["places"][0]["commonEvent"], 0);
    EXPECT_GE(picture["places"][0]["line"].get<int>(), 0);
    const nlohmann::json common = findingAbout(j, "missing", "Data\\extra.common");
    ASSERT_TRUE(common.is_object()) << j.dump(2);
    EXPECT_EQ(common["places"][0]["text"], "Data\\BasicData\\CommonEvent.dat コモンEv " + std::to_string(demo.extraEvent) + " 行1");
    EXPECT_EQ(common["places"][0]["commonEvent"], demo.extraEvent);
    EXPECT_EQ(common["places"][0]["line"], 1);
    const nlohmann::json sound = findingAbout(j, "missing", "Data\\SE\\cursor.wav");
    ASSERT_TRUE(sound.is_object());
    EXPECT_EQ(sound["places"][0]["text"], "Data\\BasicData\\SysDataBase.dat ｼｽﾃﾑDBﾀｲﾌﾟ3-1");
}

TEST(GameCheck, FilesFoundOnlyAnotherWayAreWarnedAboutAndStillPlay) {
    testsupport::TempDir scratch;
    const fs::path game = demoCopy(scratch);
    // Unpacked by a tool that changed the letter case.
    fs::rename(game / "Data/SE/decide.wav", game / "Data/SE/DECIDE.WAV");
    // Packed data without one of the files the game shows: the loose one is read.
    testsupport::TempDir packedScratch;
    const fs::path packed = demoCopy(packedScratch);
    fs::remove(packed / "Data/Fog/mist.png");
    authoring::packGameFolder(packed, kit::utf8ToCp932("ちいさな鍵"), authoring::PackLayout::OneArchive);
    fs::create_directories(packed / "Data/Fog");
    fs::copy_file(game / "Data/Fog/mist.png", packed / "Data/Fog/mist.png");

    auto r = check(game, false);
    EXPECT_EQ(r.exitStatus, 0) << r.stdoutText;
    EXPECT_NE(r.stdoutText.find("other case: Data\\SE\\decide.wav at Data\\BasicData\\SysDataBase.dat ｼｽﾃﾑDBﾀｲﾌﾟ3-0 - "
                                "found as Data/SE/DECIDE.WAV\n"),
              std::string::npos)
        << r.stdoutText;

    auto p = check(packed, false);
    EXPECT_EQ(p.exitStatus, 0) << p.stdoutText;
    EXPECT_NE(p.stdoutText.find("outside archive: Data\\Fog\\mist.png at Data\\BasicData\\SysDataBase.dat ｼｽﾃﾑDBﾀｲﾌﾟ13-0"),
              std::string::npos)
        << p.stdoutText;
}

std::string smallPng() {
    const auto png = testsupport::encodePng(2, 2, std::vector<uint32_t>(4, 0xFF336699u));
    return std::string(png.begin(), png.end());
}

TEST(GameCheck, NamesBuiltWhileTheGameRunsAreCountedAndWhatPlaysDifferentlyIsSaid) {
    using nlohmann::json;
    const json picture = {{"code", "picture"}, {"args", {0, 5, 0, 1, 1, 1, 255, 0, 0, 100, 0}}, {"strings", {"Picture\\絵.png"}}};
    // Source 1: the file name is the string variable S1 when the command runs.
    const json pictureFromPlace = {{"code", "picture"}, {"args", {0x10, 6, 0, 1, 1, 1, 255, 0, 0, 100, 0, 3000001}}};
    const json script = json::array({picture, pictureFromPlace, {{"se", {{"file", "SE\\hit\\v[1].wav"}}}},
                                     {{"code", "internet"}, {"strings", {"http://example.com/", ""}}},
                                     {{"speak", "こんにちは"}}});
    std::vector<std::string> rows(15, std::string(20, 'b'));
    testsupport::GameFolderFixture g(json{
        {"title", "Check"},
        {"assetsAtRunTime", {"MapChip\\blue.png", "Picture\\絵.png"}},
        {"tileSets", {{{"name", "t"}, {"base", "MapChip\\blue.png"}, {"baseTiles", 1}}}},
        {"maps", {{{"number", 0}, {"tileSet", 0}, {"legend", {{"b", 0}}}, {"layers", {rows}}}}},
        {"databases", {{"system", {{{"name", "Start position"}, {"entries", {{0, 0, 0}}}}}}}},
        {"commonEvents", {{{"name", "Run"}, {"trigger", "called"}, {"script", script}}}}});
    g.dir().write("game/Data/MapChip/blue.png", smallPng());
    // The picture's Japanese name as a tool that knows no UTF-8 left it: CP932 bytes.
    writeBytes(fs::path(g.path()) / "Data/Picture" / kit::utf8ToCp932("絵.png"), smallPng());

    auto r = check(g.path(), false);
    EXPECT_EQ(r.exitStatus, 0) << r.stdoutText;
    for (const char* line : {
             "other encoding: Data\\Picture\\絵.png at Data\\BasicData\\CommonEvent.dat コモンEv 0 行0 - found as "
             "Data/Picture/絵.png (its name stored in CP932 bytes)\n",
             "computed at run time: the picture file name at Data\\BasicData\\CommonEvent.dat コモンEv 0 行1\n",
             "computed at run time: the sound file name at Data\\BasicData\\CommonEvent.dat コモンEv 0 行2\n",
             "Internet access: 1 command at Data\\BasicData\\CommonEvent.dat コモンEv 0 行3, accepted without any transfer\n",
             "Speech: 1 command at Data\\BasicData\\CommonEvent.dat コモンEv 0 行4",
             "2 file names are computed at run time and not checked.\n",
         })
        EXPECT_NE(r.stdoutText.find(line), std::string::npos) << line << "\n---\n" << r.stdoutText;
    const json j = checkJson(g.path());
    ASSERT_EQ(j["computedNames"].size(), 2u) << j.dump(2);
    EXPECT_EQ(j["computedNames"][1]["what"], "sound");
    EXPECT_EQ(j["computedNames"][1]["place"]["commonEvent"], 0);
    EXPECT_EQ(j["computedNames"][1]["place"]["line"], 2);
    EXPECT_EQ(j["differences"]["internetAccess"]["commands"], 1);
    EXPECT_EQ(j["summary"]["warnings"], 1);
}

TEST(GameCheck, FoldersThatAreNotGamesEndWithStatusTwo) {
    testsupport::TempDir empty;
    for (const std::string& folder : {empty.str(), empty.str() + "/nowhere"}) {
        auto r = check(folder, false);
        EXPECT_EQ(r.exitStatus, 2) << folder;
        EXPECT_NE(r.stdoutText.find("not a game folder"), std::string::npos) << r.stdoutText;
        const nlohmann::json j = checkJson(folder);
        EXPECT_EQ(j["game"], false);
        EXPECT_EQ(j["exitStatus"], 2);
    }
    // --json alone is a mistake on the command line.
    EXPECT_EQ(testsupport::runGame({"--json"}).exitStatus, 2);
}

} // namespace
