// The demo game as a player gets it: built by gamebuild, run headless.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Demo, RunsHeadlessAndWritesItsScreenshot) {
    testsupport::TempDir scratch;
    // Run on a copy: the player writes Game.ini into the game folder.
    std::filesystem::copy(DEMO_GAME_DIR, scratch.path() / "game", std::filesystem::copy_options::recursive);
    std::string dump = scratch.str() + "/s.json", shot = scratch.str() + "/a.png";
    auto r = testsupport::runGame({"--headless", "--frames", "120", "--dump-state", dump, "--screenshot",
                                   "60:" + shot, "--game", scratch.str() + "/game"},
                                  dump);
    EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
    ASSERT_TRUE(r.state.is_object());
    EXPECT_EQ(r.state["frame"], 120);
    EXPECT_EQ(r.state["runState"], 1);
    EXPECT_EQ(r.state["errors"].size(), 0u);
    EXPECT_EQ(r.state["map"], 0);  // the demo opens on its map
    EXPECT_EQ(r.state["mapData"]["loaded"], true);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
