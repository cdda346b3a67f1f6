// Sound in the running player: the sound command's forms, the variable
// operation's sound values, system variables, and the demo's music, brook,
// effects and speech in the headless audio dump.
#include "support/GameRun.h"
#include "support/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using testsupport::GameFolderFixture;
using testsupport::rms;

namespace {

std::vector<int16_t> readDump(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    return testsupport::readWavSamples(bytes);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

TEST(Sound, CommandsPlayWhatScriptsAsk) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Sound",
      "databases": {"system": [
        {"type": 1, "entries": [["loop.wav"]]},
        {"type": 3, "entries": [["beep.wav"]]}
      ]},
      "commonEvents": [{"name": "Go", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [
        {"set": "V1", "=": 1},
        {"bgm": {"file": "loop.wav\n80"}, "fade": 0},
        {"se": 0, "delay": 30},
        {"set": "V2", "=": {"other": "bgm"}},
        {"wait": 60},
        {"set": "V3", "=": {"other": "bgmPosition"}},
        {"set": "V4", "=": {"other": "bgmLength"}},
        {"set": "Sys100", "=": 50},
        {"se": {"file": "nothing.ogg"}},
        {"se": "V9"}
      ]}]
    })"));
    writeFile(game.path() + "/Data/loop.wav", testsupport::encodeWav(std::vector<float>(88200, 0.5f), 44100));
    writeFile(game.path() + "/Data/beep.wav", testsupport::encodeWav(testsupport::tone(0.2, 1000, 22050), 22050));
    const std::string dump = game.dir().str() + "/mix.wav";
    auto r = game.run({"--frames", "120", "--audio-dump", dump});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const auto& v = r.state["variables"];
    EXPECT_EQ(v[2], 1);                          // the first temporary entry after the one list entry
    EXPECT_NEAR(v[3].get<int>(), 1000, 30);      // 60 frames played
    EXPECT_EQ(v[4], 2000);
    const auto& bgm = r.state["sound"]["bgm"];
    EXPECT_EQ(bgm["number"], 1);
    EXPECT_EQ(bgm["file"], "loop.wav");
    EXPECT_EQ(bgm["targetVolume"], 40);  // 80 at master 100, then the master halved
    EXPECT_EQ(r.state["systemVariables"][95], 40);
    EXPECT_EQ(r.state["systemStrings"][33], "loop.wav");
    ASSERT_EQ(r.state["errors"].size(), 1u);
    EXPECT_EQ(r.state["errors"][0]["location"], "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data\\nothing.ogg」が見つかりません\n");

    auto s = readDump(dump);
    ASSERT_EQ(s.size(), 120u * 735 * 2);
    // The music at 80 from the second frame; the effect joins 30 frames after the command.
    const double music = 0.5 * 80 / 255;
    EXPECT_NEAR(s[2 * (735 * 10)] / 32767.0, music, 0.003);
    EXPECT_NEAR(rms(s, 735 * 3, 735 * 28), music, 0.003);
    EXPECT_GT(rms(s, 735 * 29, 735 * 34), music + 0.03);
}

// A route's sound command plays the effect as the sound command does, when the
// route reaches it.
TEST(Sound, ARoutePlaysItsEffectWhenItGetsThere) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Route sound",
      "maps": [{"number": 0, "width": 20, "height": 15}],
      "databases": {"system": [
        {"name": "Start position", "entries": [[0, 10, 7]]},
        {"type": 3, "entries": [["beep.wav"], ["other.wav"]]}
      ]},
      "commonEvents": [{"name": "Go", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [
        {"set": "V1", "=": 1},
        {"moveRoute": "hero", "route": [{"wait": 40}, {"sound": 1}, "faceUp"]},
        "waitMoves",
        {"set": "V2", "=": 1}
      ]}]
    })"));
    const auto beep = testsupport::encodeWav(testsupport::tone(0.5, 1000, 22050), 22050);
    writeFile(game.path() + "/Data/beep.wav", beep);
    writeFile(game.path() + "/Data/other.wav", beep);
    const std::string dump = game.dir().str() + "/mix.wav";
    auto r = game.run({"--frames", "90", "--audio-dump", dump});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_EQ(r.state["variables"][2], 1);  // the route ran to its end
    EXPECT_EQ(r.state["hero"]["direction"], 8);
    const auto& effects = r.state["sound"]["loaded"][2];
    EXPECT_EQ(std::vector<int>(effects.begin(), effects.end()), std::vector<int>{1});
    auto s = readDump(dump);
    ASSERT_EQ(s.size(), 90u * 735 * 2);
    EXPECT_LT(rms(s, 0, 735 * 38), 0.001);  // silence while the route waits
    EXPECT_GT(rms(s, 735 * 45, 735 * 70), 0.1);
}

// Music named by file, stopped with a fade, asked for again on the next map
// before the fade ends: it plays (and is not lost with the fading sound).
TEST(Sound, MusicAskedForAgainDuringItsFadeOutPlays) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Again",
      "maps": [{"number": 0, "width": 20, "height": 15}, {"number": 1, "file": "MapData\\Two.mps", "width": 20, "height": 15}],
      "commonEvents": [{"name": "Go", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [
        {"set": "V1", "=": 1},
        {"bgm": {"file": "BGM\\town.ogg"}, "fade": 0},
        {"wait": 20},
        {"bgm": "stop", "fade": 60},
        {"wait": 10},
        {"code": "transfer", "args": [-1, 3, 4, 1]},
        {"bgm": {"file": "BGM\\town.ogg"}, "fade": 0},
        {"wait": 10},
        {"set": "V2", "=": {"other": "bgm"}}
      ]}]
    })"));
    writeFile(game.path() + "/Data/BGM/town.ogg", testsupport::encodeOgg(testsupport::tone(2.0, 440, 44100, 0.5f), 44100));
    const std::string dump = game.dir().str() + "/mix.wav";
    auto r = game.run({"--frames", "150", "--audio-dump", dump});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["map"], 1);
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_GE(r.state["variables"][2].get<int>(), 0);
    EXPECT_EQ(r.state["sound"]["bgm"]["file"], "BGM\\town.ogg");
    auto s = readDump(dump);
    ASSERT_EQ(s.size(), 150u * 735 * 2);
    const double music = 0.5 / std::sqrt(2.0) * 100 / 255;
    EXPECT_NEAR(rms(s, 735 * 5, 735 * 20), music, 0.01);
    EXPECT_NEAR(rms(s, 735 * 110, 735 * 150), music, 0.01);  // long after the 60 frames of the fade
}

// MP3 music (with and without an ID3 tag) plays; a file that exists but does
// not decode is reported in test play with the frame its command ran in.
TEST(Sound, Mp3PlaysAndAFileThatDoesNotDecodeIsReported) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "MP3",
      "maps": [{"number": 0, "width": 20, "height": 15}],
      "databases": {"system": [
        {"type": 1, "entries": [["BGM\\plain.mp3"]]},
        {"type": 2, "entries": [["BGS\\tagged.mp3", 50]]}
      ]},
      "commonEvents": [{"name": "Go", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [
        {"set": "V1", "=": 1},
        {"bgm": 0, "fade": 0},
        {"bgs": 0, "fade": 0},
        {"wait": 40},
        {"se": {"file": "SE\\broken.ogg"}},
        {"se": {"file": "SE\\broken.ogg"}}
      ]}]
    })"));
    const auto plain = testsupport::encodeMp3(testsupport::tone(2.0, 440, 44100, 0.5f), 44100);
    const auto tagged = testsupport::encodeMp3(testsupport::tone(2.0, 660, 44100, 0.5f), 44100, 1, "brook");
    writeFile(game.path() + "/Data/BGM/plain.mp3", plain);
    writeFile(game.path() + "/Data/BGS/tagged.mp3", tagged);
    writeFile(game.path() + "/Data/SE/broken.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0});
    const std::string dump = game.dir().str() + "/mix.wav";
    auto r = game.run({"--frames", "60", "--audio-dump", dump, "Test_Of_Main"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["sound"]["bgm"]["number"], 0);
    EXPECT_EQ(r.state["sound"]["bgs"]["number"], 0);
    EXPECT_EQ(r.state["sound"]["bgs"]["lengthMs"], 2000);
    auto s = readDump(dump);
    // Two tones (0.5 / sqrt 2 each) at volumes 100 and 50.
    const double music = 0.5 / std::sqrt(2.0) * 100 / 255, brook = 0.5 / std::sqrt(2.0) * 50 / 255;
    EXPECT_NEAR(rms(s, 735 * 10, 735 * 38), std::sqrt(music * music + brook * brook), 0.01);
    // Reported once, in the frame of its command (the 40 frames waited, and the start).
    ASSERT_EQ(r.state["errors"].size(), 1u) << r.state["errors"].dump();
    const auto& e = r.state["errors"][0];
    EXPECT_EQ(e["location"], "ｻｳﾝﾄﾞ:ﾌｧｲﾙ「Data\\SE\\broken.ogg」を再生できません\n");
    EXPECT_NE(e["detail"].get<std::string>().find("Ogg"), std::string::npos);
    EXPECT_GE(e["frame"].get<int>(), 40);
    EXPECT_LE(e["frame"].get<int>(), 45);
    EXPECT_NE(r.stderrText.find("Data\\SE\\broken.ogg does not play"), std::string::npos) << r.stderrText;
    std::ifstream log(game.path() + "/Log.txt", std::ios::binary);
    const std::string logText((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logText.find("SE\\broken.ogg"), std::string::npos);
}

// The start position is read when the command has five arguments or more.
TEST(Sound, StartPositionNeedsFiveArguments) {
    GameFolderFixture game(nlohmann::json::parse(R"({
      "title": "Start",
      "maps": [{"number": 0, "width": 20, "height": 15}],
      "databases": {"system": [{"type": 1, "entries": [["loop.wav"]]}, {"type": 2, "entries": [["loop.wav"]]}]},
      "commonEvents": [{"name": "Go", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [
        {"set": "V1", "=": 1},
        {"code": 140, "args": [0, 0, 0, 1500]},
        {"code": 140, "args": [16, 0, 0, 1500, 100]}
      ]}]
    })"));
    writeFile(game.path() + "/Data/loop.wav", testsupport::encodeWav(std::vector<float>(44100 * 3, 0.5f), 44100));
    auto r = game.run({"--frames", "10"});
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_LT(r.state["sound"]["bgm"]["positionMs"].get<int>(), 500);   // four arguments: from the top
    EXPECT_GT(r.state["sound"]["bgs"]["positionMs"].get<int>(), 1500);  // five: from 1.5 s
}

// Without a SoundFont the player starts without MIDI music and says so once.
TEST(Sound, NoSoundFontIsToldAtStartUp) {
    GameFolderFixture game(nlohmann::json::parse(R"({"title": "No MIDI", "maps": [{"number": 0, "width": 20, "height": 15}]})"));
    ::setenv("GAME_SOUNDFONT", "", 1);
    auto r = game.run({"--frames", "3"});
    ::unsetenv("GAME_SOUNDFONT");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["sound"]["midiAvailable"], false);
    ASSERT_EQ(r.state["messageBoxes"].size(), 1u);
    EXPECT_EQ(r.state["messageBoxes"][0]["title"], "エラー");
    const std::string text = r.state["messageBoxes"][0]["text"];
    EXPECT_NE(text.find("MIDIシンセサイザーまたはSoundFontが見つかりませんでした。"), std::string::npos) << text;
    EXPECT_NE(text.find("MIDI再生なしで起動します。"), std::string::npos) << text;
    EXPECT_NE(r.stderrText.find("MIDI music is off"), std::string::npos) << r.stderrText;
}

TEST(Sound, DemoPlaysMusicBrookEffectsAndSpeech) {
    testsupport::TempDir scratch;
    std::filesystem::copy(DEMO_GAME_DIR, scratch.path() / "game", std::filesystem::copy_options::recursive);
    const std::string state = scratch.str() + "/s.json", input = scratch.str() + "/in.txt", dump = scratch.str() + "/mix.wav";
    std::ofstream(input) << "20 press DOWN\n25 press UP\n30 press Z\n50 press Z\n70 press Z\n";
    auto r = testsupport::runGame({"--headless", "--frames", "200", "--dump-state", state, "--input", input, "--game",
                                   scratch.str() + "/game", "--audio-dump", dump},
                                  state);
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_EQ(r.state["variables"][100], 1);  // started
    const auto& sound = r.state["sound"];
    EXPECT_EQ(sound["midiAvailable"], true);
    EXPECT_EQ(sound["speechLoaded"], true);
    EXPECT_EQ(sound["bgm"]["number"], -1);  // the title music faded out
    EXPECT_EQ(sound["bgs"]["number"], 0);   // the brook loops on the map
    auto s = readDump(dump);
    ASSERT_EQ(s.size(), 200u * 735 * 2);
    EXPECT_GT(rms(s, 0, 735 * 19), 0.01);  // the title music
    // The choice window played its cursor (entry 1) and decision (entry 0) effects.
    const auto& effects = sound["loaded"][2];
    EXPECT_NE(std::find(effects.begin(), effects.end(), 0), effects.end());
    EXPECT_NE(std::find(effects.begin(), effects.end(), 1), effects.end());
    EXPECT_GT(rms(s, 735 * 150, 735 * 200), 0.01);  // the brook (and the speech)
}

} // namespace
