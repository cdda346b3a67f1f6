// The error screen as a window shows it: it waits for the player inside the
// frame, reading the input through the runtime, until confirm dismisses it.
#include "authoring/GameBuilder.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "support/ScriptedWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

constexpr int kEnter = 28;
// A window whose player never answers is closed after this many pumps.
constexpr int kPatience = 3000;

// A game run in a scripted window. The player holds Enter down for a few pumps,
// a little after each error screen appears.
struct WindowedRun {
    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    std::unique_ptr<shell::Runtime> rt;
    int pumps = 0;
    int exitStatus = -1;

    WindowedRun(const json& description, int frames, shell::RuntimeOptions options = {}) {
        authoring::buildGame(description, dir.path());
        size_t answered = 0;
        int shownAt = 0;
        kit = testsupport::scriptedWindowKit(dir.str(), frames, [&, this](int pump, kit::DeviceState& d) {
            pumps = pump;
            d.keys[kEnter] = 0;
            if (rt && rt->errors.records().size() > answered) {
                if (shownAt == 0) shownAt = pump;
                d.keys[kEnter] = pump >= shownAt + 4;
                if (pump >= shownAt + 10) {
                    answered = rt->errors.records().size();
                    shownAt = 0;
                }
            }
            return pump < kPatience;
        });
        rt = std::make_unique<shell::Runtime>(*kit, std::move(options));
        exitStatus = rt->run();
    }
};

TEST(WindowedErrorScreen, TheEndOfAReplayIsShownOnceAndClosesWithConfirm) {
    shell::RuntimeOptions options;
    options.replayFromStart = shell::ReplayRecords{{250, 10}, {5, 16}};
    WindowedRun r(json{{"title", "R"}}, 40, options);
    EXPECT_EQ(r.exitStatus, 0);
    ASSERT_EQ(r.rt->errors.records().size(), 1u);
    EXPECT_EQ(r.rt->errors.records()[0].message, "リプレイデータが終了しました");
    // Dismissed: the frames went on to their end, in a new play cycle that records again.
    EXPECT_EQ(r.kit->framesDone(), 40);
    EXPECT_LT(r.pumps, kPatience);
    EXPECT_FALSE(r.rt->session.replayPlaying);
    EXPECT_FALSE(r.rt->session.replayStopRequested);
}

TEST(WindowedErrorScreen, RestoresTheFontSizeTheScriptSet) {
    json game = json::parse(R"({"title": "F", "commonEvents": [
        {"name": "Size", "trigger": "autorun", "condition": ["V1", "==", 0], "script": [
          {"set": "Sys8", "=": 30},
          {"set": "S1", "=": 5},
          {"set": "V1", "=": 1}]}]})");
    WindowedRun r(game, 10);
    ASSERT_EQ(r.rt->errors.records().size(), 1u);  // a number into a string place
    EXPECT_EQ(r.kit->fonts().defaultFontSize(), 30);
    EXPECT_EQ(r.kit->framesDone(), 10);
}

} // namespace
