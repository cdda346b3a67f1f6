// The fixed keys pressed in the demo, run by the real Game program headless:
// the screenshots show the banner, the variable view and the resource overlay,
// the dump shows what each key changed.
#include "kit/Graphics.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct Picture {
    kit::Graphics g;
    int handle = -1;
    explicit Picture(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
        handle = g.createGraphFromMem(bytes.data(), bytes.size());
    }
    uint32_t at(int x, int y) const { return g.graphPixel(handle, x, y); }
    // Pixels of a rectangle that are near white.
    int whiteIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += (at(x, y) & 0xF0F0F0) == 0xF0F0F0;
        return n;
    }
    int brightness() const {
        int64_t sum = 0;
        for (int y = 0; y < 480; y += 8)
            for (int x = 0; x < 640; x += 8) {
                const uint32_t p = at(x, y);
                sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
            }
        return (int)(sum / (80 * 60));
    }
};

TEST(FunctionKeys, EveryKeyInTheDemo) {
    testsupport::TempDir scratch;
    const auto game = scratch.path() / "game";
    std::filesystem::copy(DEMO_GAME_DIR, game, std::filesystem::copy_options::recursive);
    const std::string out = scratch.str() + "/";
    std::ofstream(out + "keys.txt") << "10 press F4\n"       // window size: fit
                                       "12 press F5\n"       // frame skip x2
                                       "14 press F5\n"       // frame skip x3
                                       "16 press F5\n"       // no skipping again
                                       "18 press F8\n"       // the game title instead of the rates
                                       "20 press PRINTSCREEN\n"
                                       "30 press F9\n"       // the variable view (test play)
                                       "40 down F8\n"        // the resource overlay while held
                                       "42 up F8\n"
                                       "90 press F12\n";     // back to the title: a new play cycle
    auto r = testsupport::runGame({"Test_Of_Main", "--headless", "--game", game.string(), "--frames", "150",
                                   "--time", "2024-02-03T09:05:07", "--input", out + "keys.txt", "--dump-state",
                                   out + "s.json", "--screenshot", "20:" + out + "banner.png", "--screenshot",
                                   "30:" + out + "view.png", "--screenshot", "41:" + out + "overlay.png",
                                   "--screenshot", "50:" + out + "plain.png"},
                                  out + "s.json");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const auto& s = r.state;
    EXPECT_EQ(s["window"]["sizeState"], 1);
    EXPECT_GT(s["window"]["magnification"].get<double>(), 1.5);
    EXPECT_EQ(s["statusLine"]["skipKeyPosition"], 0);
    EXPECT_EQ(s["frameSkip"], 0);
    // Each press of F8 switches: the title at 18, the rates again at 40; the return to title keeps them.
    EXPECT_EQ(s["statusLine"]["infoMode"], 1);
    EXPECT_NE(s["window"]["title"].get<std::string>().find("[Ev処理時間]="), std::string::npos);
    EXPECT_EQ(s["statusLine"]["screenshots"], nlohmann::json::array({"ScreenShot_2024_0203_09_05_07.png"}));
    EXPECT_TRUE(std::filesystem::exists(game / "ScreenShot_2024_0203_09_05_07.png"));
    EXPECT_GE(s["statusLine"]["variableViewPages"].get<int>(), 1);
    EXPECT_EQ(s["playCycles"], 2);
    EXPECT_EQ(s["errors"].size(), 0u);
    // Update rate and draw rate: about 60 (the frame that returned to the title took no time).
    for (int sv : {31, 32}) {
        EXPECT_GE(s["systemVariables"][sv].get<int>(), 58) << sv;
        EXPECT_LE(s["systemVariables"][sv].get<int>(), 62) << sv;
    }
    EXPECT_LE(s["systemVariables"][29].get<int>(), 1);  // the clock restarted with the new play cycle

    Picture plain(out + "plain.png"), banner(out + "banner.png"), view(out + "view.png"), overlay(out + "overlay.png");
    ASSERT_GT(plain.handle, 0);
    // The banner: a green band across the middle with white text.
    const uint32_t band = banner.at(2, 200);
    EXPECT_GT((band >> 8) & 255, (band >> 16) & 255);
    EXPECT_GT(banner.whiteIn(200, 224, 440, 260), 50);
    // The variable view dims the whole screen and writes over it.
    EXPECT_LT(view.brightness() * 2, plain.brightness());
    EXPECT_GT(view.whiteIn(0, 0, 200, 40), 20);
    // The overlay's first line at the top left, over the map.
    EXPECT_GT(overlay.whiteIn(0, 0, 300, 16), 30);
    EXPECT_LT(plain.whiteIn(0, 0, 300, 16), overlay.whiteIn(0, 0, 300, 16) / 4);
}

} // namespace
