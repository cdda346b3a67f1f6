// Saved games in the real player, run headless: a save resumed in the same run,
// a save written by one run and resumed by the next, and a value read out of a
// save before loading it.
#include "data/MaskedContainer.h"
#include "save/SaveFormat.h"
#include "support/GameRun.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using testsupport::GameFolderFixture;
using nlohmann::json;

namespace {

// One 20 x 15 map and an autorun common event running `script` while V100 is 0.
json game(const json& script) {
    std::vector<std::string> rows(15, std::string(20, 'b'));
    return json{{"title", "Saves"},
                {"assetsAtRunTime", {"MapChip\\blue.png"}},
                {"tileSets", {{{"name", "t"}, {"base", "MapChip\\blue.png"}, {"baseTiles", 1}}}},
                {"maps", {{{"number", 0}, {"tileSet", 0}, {"legend", {{"b", 0}}}, {"layers", {rows}}}}},
                {"databases",
                 {{"system", {{{"name", "Start position"}, {"entries", {{0, 0, 0}}}}}},
                  {"changeable", {{{"name", "Items"}, {"items", {{{"name", "count"}, {"kind", "int"}}}},
                                   {"entries", {{3}}}}}}}},
                {"commonEvents", {{{"name", "Run"}, {"trigger", "autorun"}, {"condition", {"V100", "==", 0}},
                                   {"script", script}}}}};
}

// The game folder with its one tile image.
struct SaveGame : GameFolderFixture {
    explicit SaveGame(const json& script) : GameFolderFixture(game(script)) {
        auto png = testsupport::encodePng(32, 32, std::vector<uint32_t>(32 * 32, 0xFF0000FFu));
        dir().write("game/Data/MapChip/blue.png", std::string(png.begin(), png.end()));
    }
};

json saveTo(int slot) { return {{"code", "save"}, {"args", {0, slot}}}; }
json loadFrom(int slot) { return {{"code", "save"}, {"args", {1, slot}}}; }
json text(int number, const std::string& t) {
    return {{"code", "picture"}, {"args", {0x20, number, 0, 1, 1, 1, 255, 10, 20, 100, 0}}, {"strings", {t}}};
}

} // namespace

TEST(SavesInTheGame, ALoadPutsBackVariablesPicturesAndTheDatabaseAndStopsTheEvent) {
    SaveGame g((json::array(
        {{{"if", {"Sys25", "==", 0}},
          {"then",
           {{{"set", "V1"}, {"=", 5}}, text(5, "kept"), {{"set", "CDB0:0:0"}, {"=", 8}}, saveTo(1),
            {{"set", "V1"}, {"=", 9}}, text(6, "lost"), {{"set", "CDB0:0:0"}, {"=", 1}}, loadFrom(1),
            {{"set", "V1"}, {"=", 77}}}},
          {"else", {{{"set", "V3"}, {"=", "Sys25"}}, {{"set", "V4"}, {"=", "CDB0:0:0"}}, {{"set", "V100"}, {"=", 1}}}}}})));
    auto r = g.run({"--frames", "10"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u) << r.state["errors"].dump();
    EXPECT_TRUE(std::filesystem::exists(g.path() + "/Save/SaveData01.sav"));
    EXPECT_EQ(r.state["variables"][1], 5);
    EXPECT_EQ(r.state["variables"][3], 1);
    EXPECT_EQ(r.state["variables"][4], 8);
    ASSERT_EQ(r.state["pictures"].size(), 1u);
    EXPECT_EQ(r.state["pictures"][0]["number"], 5);
}

namespace {

// The first run finds no save (SV 24 of slot 2 reads 0), sets its values and
// saves; the next one finds it and loads it.
json saveOnceThenResume() {
    return json::array(
        {{{"code", "readSave"}, {"args", {2000004, 2, 9000024}}},
         {{"if", {"Sys25", "!=", 0}},
          {"then", {{{"set", "V100"}, {"=", 1}}}},
          {"else",
           {{{"if", {"V4", "==", 1}}, {"then", {loadFrom(2)}},
             {"else", {{{"set", "V1"}, {"=", 42}}, {{"set", "V2"}, {"=", 7}}, saveTo(2),
                       {{"set", "V100"}, {"=", 1}}}}}}}}});
}

} // namespace

TEST(SavesInTheGame, ASaveWrittenByOneRunIsResumedByTheNext) {
    SaveGame g(saveOnceThenResume());
    auto first = g.run({"--frames", "5"});
    ASSERT_EQ(first.exitStatus, 0) << first.stderrText;
    EXPECT_EQ(first.state["variables"][4], 0);
    ASSERT_TRUE(std::filesystem::exists(g.path() + "/Save/SaveData02.sav"));
    auto next = g.run({"--frames", "5"});
    ASSERT_EQ(next.exitStatus, 0) << next.stderrText;
    EXPECT_EQ(next.state["errors"].size(), 0u) << next.state["errors"].dump();
    EXPECT_EQ(next.state["variables"][1], 42);
    EXPECT_EQ(next.state["variables"][2], 7);
    EXPECT_EQ(next.state["systemVariables"][25], 2);
}

namespace {

// A save file's contents, and the file written back from them.
save::SaveData readSaveFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), {});
    data::unmaskBody(data::FileKind::Save, image);
    data::DataReader r(image.data() + 20, image.size() - 20);
    save::SaveData s;
    std::string title;
    int version = 0;
    EXPECT_TRUE(save::readSaveHeader(r, title, version) && save::readSaveSections(r, version, s)) << path;
    EXPECT_EQ(title, "Saves");
    return s;
}
void writeSaveFile(const std::string& path, const save::SaveData& s) {
    const auto file = data::writeContainer(data::FileKind::Save, save::writeSaveBody(s, "Saves"), 7);
    std::ofstream(path, std::ios::binary).write((const char*)file.data(), (std::streamsize)file.size());
}

} // namespace

TEST(SavesInTheGame, IntegersKeptWithTheMapAndTheCharactersSurviveALoadAndTheNextSave) {
    // The first run saves slot 2; the test adds the kept integers to the file;
    // the next run loads it and saves slot 3 from the loaded game.
    SaveGame g((json::array({{{"code", "readSave"}, {"args", {2000004, 2, 9000024}}},
                             {{"if", {"Sys25", "!=", 0}},
                              {"then", {saveTo(3), {{"set", "V100"}, {"=", 1}}}},
                              {"else", {{{"if", {"V4", "==", 1}}, {"then", {loadFrom(2)}},
                                         {"else", {saveTo(2), {{"set", "V100"}, {"=", 1}}}}}}}}})));
    ASSERT_EQ(g.run({"--frames", "5"}).exitStatus, 0);
    const std::string slot2 = g.path() + "/Save/SaveData02.sav", slot3 = g.path() + "/Save/SaveData03.sav";
    save::SaveData s = readSaveFile(slot2);
    EXPECT_TRUE(s.map.extra.empty());
    s.map.extra = {7, -1, 2000000000};
    s.party.hero.extra = {5, 6};
    writeSaveFile(slot2, s);
    auto next = g.run({"--frames", "5"});
    ASSERT_EQ(next.exitStatus, 0) << next.stderrText;
    EXPECT_EQ(next.state["errors"].size(), 0u) << next.state["errors"].dump();
    EXPECT_EQ(next.state["systemVariables"][25], 2);
    ASSERT_TRUE(std::filesystem::exists(slot3));
    const save::SaveData again = readSaveFile(slot3);
    EXPECT_EQ(again.map.extra, s.map.extra);
    EXPECT_EQ(again.party.hero.extra, s.party.hero.extra);
}

namespace {

// A copy of the demo (the player writes into its folder).
std::filesystem::path demoCopy(const testsupport::TempDir& scratch) {
    const auto dir = scratch.path() / "game";
    std::filesystem::copy(DEMO_GAME_DIR, dir, std::filesystem::copy_options::recursive);
    return dir;
}

testsupport::RunResult runIn(const std::filesystem::path& game, const std::string& input, int frames) {
    const std::string dump = game.parent_path().string() + "/s.json", script = game.parent_path().string() + "/in.txt";
    std::ofstream(script) << input;
    return testsupport::runGame({"--headless", "--frames", std::to_string(frames), "--dump-state", dump, "--input",
                                 script, "--game", game.string()},
                                dump);
}

} // namespace

TEST(SavesInTheDemo, TheTitleShowsTheSavedCoinsAndContinuesTheSavedGame) {
    testsupport::TempDir scratch;
    const auto game = demoCopy(scratch);
    // Start, read the welcome message, step toward the record keeper below the
    // start, talk to him and choose to save.
    auto first = runIn(game, "30 press Z\n110 press Z\n140 press Z\n170 down DOWN\n178 up DOWN\n200 press Z\n230 press Z\n"
                             "260 press Z\n", 290);
    ASSERT_EQ(first.exitStatus, 0) << first.stderrText;
    ASSERT_TRUE(std::filesystem::exists(game / "Save" / "SaveData01.sav"));
    EXPECT_EQ(first.state["messages"]["lastMessage"], "記録しました。");
    // The next run: the title reads the coins out of the save, and the third
    // choice resumes it.
    auto title = runIn(game, "", 40);
    ASSERT_EQ(title.exitStatus, 0) << title.stderrText;
    EXPECT_EQ(title.state["variables"][5], 3);
    ASSERT_EQ(title.state["pictures"].size(), 2u);
    EXPECT_EQ(title.state["pictures"][1]["number"], 11);
    auto next = runIn(game, "30 press DOWN\n35 press DOWN\n40 press Z\n", 80);
    ASSERT_EQ(next.exitStatus, 0) << next.stderrText;
    EXPECT_EQ(next.state["errors"].size(), 0u) << next.state["errors"].dump();
    EXPECT_EQ(next.state["variables"][100], 1);
    EXPECT_EQ(next.state["variables"][1], 3);
    EXPECT_EQ(next.state["systemVariables"][25], 1);
    EXPECT_EQ(next.state["hero"], first.state["hero"]);
    EXPECT_EQ(next.state["screen"]["tone"], first.state["screen"]["tone"]);
    EXPECT_TRUE(next.state["pictures"].empty());
}

TEST(SavesInTheGame, ADamagedSaveAndASlotOfOneValueLeaveTheGameRunning) {
    // Slot 1 was changed after it was written (its checksum disagrees); slot 7
    // is made by writing one value (no changeable database in it).
    SaveGame g((json::array({{{"code", "readSave"}, {"args", {2000004, 1, 9000024}}},
                             {{"set", "V1"}, {"=", 5}},
                             {{"code", "writeSave"}, {"args", {2000001, 7, 2000001}}},
                             loadFrom(7),
                             {{"set", "V5"}, {"=", 9}},
                             {{"set", "V100"}, {"=", 1}}})));
    std::filesystem::create_directories(g.path() + "/Save");
    save::SaveData s;
    s.changeable.types.resize(1);
    writeSaveFile(g.path() + "/Save/SaveData01.sav", s);
    {
        std::fstream f(g.path() + "/Save/SaveData01.sav", std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(2);
        const char checksum = (char)(f.get() ^ 0x40);
        f.seekp(2);
        f.put(checksum);
    }
    auto r = g.run({"--frames", "10"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["frame"], 10);
    EXPECT_EQ(r.state["variables"][4], 0);
    EXPECT_EQ(r.state["variables"][5], 9);
    EXPECT_EQ(r.state["systemVariables"][25], 0);
    ASSERT_EQ(r.state["errors"].size(), 2u) << r.state["errors"].dump();
    EXPECT_EQ(r.state["errors"][0]["message"], "セーブデータ01が破損しています 0秒");
    EXPECT_EQ(r.state["errors"][1]["message"], "可変DB情報が保存されていないセーブデータを読み込みました、ロード処理中断");
}

namespace {

// An environment variable for the runs of one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(SavesInTheGame, ASaveFolderTheGameFolderRefusesIsReplacedByTheUsersFolder) {
    // A file named Save stands where the Save folder should be.
    SaveGame g(saveOnceThenResume());
    std::ofstream(g.path() + "/Save") << "not a folder";
    testsupport::TempDir home;
    ScopedEnv xdg("XDG_DATA_HOME", home.str());
    auto first = g.run({"--frames", "5"});
    ASSERT_EQ(first.exitStatus, 0) << first.stderrText;
    const auto mine = home.path() / "Game" / "Saves";
    EXPECT_NE(first.stderrText.find("saves, Game.ini and screenshots go to " + mine.string()), std::string::npos)
        << first.stderrText;
    EXPECT_EQ(first.stderrText.find("not saved"), std::string::npos) << first.stderrText;
    ASSERT_TRUE(std::filesystem::is_regular_file(mine / "Save" / "SaveData02.sav"));
    // The next run reads the save from there and resumes it.
    auto next = g.run({"--frames", "5"});
    ASSERT_EQ(next.exitStatus, 0) << next.stderrText;
    EXPECT_EQ(next.state["errors"].size(), 0u) << next.state["errors"].dump();
    EXPECT_EQ(next.state["variables"][1], 42);
    EXPECT_EQ(next.state["systemVariables"][25], 2);
}
