// A replay carried by a save file: the replay-only load restarts the game and
// plays the recorded keys back to the recorded state.
#include "data/MaskedContainer.h"
#include "save/SaveFormat.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using testsupport::GameFolderFixture;

namespace {

// A choice that the recorded keys decide; its last line takes the replay from slot 1.
nlohmann::json choosingGame() {
    return nlohmann::json::parse(R"({
      "title": "R",
      "commonEvents": [
        {"name": "Ask", "trigger": "autorun", "condition": ["V9", "==", 0], "script": [
          {"message": "どれ？"},
          {"choices": ["a", "b", "c", "replay"], "branches": [
            [{"set": "V1", "=": 1}], [{"set": "V1", "=": 2}], [{"set": "V1", "=": 3}],
            [{"code": "save", "args": [2, 1]}]]},
          {"set": "V9", "=": 1}]}
      ]})");
}

// A save of the game "R" whose replay section holds the log of a recorded run
// (as another tool would write it; the player never puts a log into a save).
std::string saveWithReplay(const std::string& replayText) {
    save::ReplayRecord replay{true, {}, {}};
    std::istringstream in(replayText);
    std::string header;
    std::getline(in, header);
    int code = 0;
    long long value = 0;
    while (in >> code >> value) {
        replay.codes.push_back((uint8_t)code);
        replay.values.push_back((int32_t)value);
    }
    std::vector<uint8_t> body = save::writeSaveBody(save::SaveData{}, "R");
    body.resize(body.size() - 2);
    data::DataWriter w;
    save::writeReplaySection(w, replay);
    body.insert(body.end(), w.buffer().begin(), w.buffer().end());
    body.push_back(save::kSaveMarker);
    const std::vector<uint8_t> file = data::writeContainer(data::FileKind::Save, body, 3);
    return std::string(file.begin(), file.end());
}

} // namespace

TEST(ReplayFromASave, TheReplayOnlyLoadPlaysTheRecordedKeysBack) {
    GameFolderFixture game(choosingGame());
    const std::string log = game.dir().str() + "/run.replay";
    // Two steps down to "c", then confirm.
    auto recorded = game.run({"--frames", "60", "--record-replay", log}, "20 press DOWN\n30 press DOWN\n40 press Z\n");
    ASSERT_EQ(recorded.exitStatus, 0) << recorded.stderrText;
    ASSERT_EQ(recorded.state["variables"][1], 3);
    std::ifstream f(log);
    std::stringstream text;
    text << f.rdbuf();
    game.dir().write("game/Save/SaveData01.sav", saveWithReplay(text.str()));

    // Up from "a" wraps to "replay"; the game restarts and the log chooses "c" again.
    auto replayed = game.run({"--frames", "85"}, "20 press UP\n30 press Z\n");
    ASSERT_EQ(replayed.exitStatus, 0) << replayed.stderrText;
    EXPECT_EQ(replayed.state["errors"].size(), 0u) << replayed.state["errors"].dump();
    EXPECT_EQ(replayed.state["variables"][9], 1);
    EXPECT_EQ(replayed.state["variables"][1], 3);
}
