// The fixed keys in a running player: the game runs in-process on a headless
// kit, the keys come from an input script, and the runtime is looked at after.
#include "authoring/GameBuilder.h"
#include "core/Text.h"
#include "kit/Kit.h"
#include "shell/Runtime.h"
#include "shell/VariableView.h"
#include "shell/WindowSize.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {

std::string iniWith(const std::string& lines) { return "Start=0\r\nWindowModeFlag=1\r\n" + lines; }

struct KeyRun {
    testsupport::TempDir dir;
    std::unique_ptr<kit::Kit> kit;
    std::unique_ptr<shell::Runtime> rt;
    int exitStatus = -1;

    explicit KeyRun(const json& description) { authoring::buildGame(description, dir.path()); }
    KeyRun() : KeyRun(json{{"title", "T"}}) {}

    void run(const std::string& input, int frames, const std::string& gameIni = iniWith(""), bool testMode = false,
             std::optional<shell::ReplayRecords> replay = std::nullopt) {
        rt.reset();
        if (!gameIni.empty()) dir.write("Game.ini", gameIni);
        kit::KitOptions o;
        o.headless = true;
        o.gameFolder = dir.str();
        o.maxFrames = frames;
        o.inputScript = input;
        o.fixedTime = kit::LocalTime{2024, 2, 3, 9, 5, 7};
        kit = kit::Kit::create(o);
        shell::RuntimeOptions options;
        options.testMode = testMode;
        options.replayFromStart = std::move(replay);
        rt = std::make_unique<shell::Runtime>(*kit, options);
        exitStatus = rt->run();
    }
    std::string file(const std::string& name) const {
        std::ifstream f(dir.path() / name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    int32_t value(int32_t varId) { return rt->variables.readInt(varId); }
};

std::string presses(const std::string& key, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += std::to_string(3 + 3 * i) + " press " + key + "\n";
    return s;
}

TEST(FunctionKeys, WindowSizeKeyCyclesThroughTheKitsMagnification) {
    struct Case {
        std::string ini;
        int presses;
        int state;
        double magnification;
    };
    const double fit = shell::fitMagnification(1920, 1040);  // the headless kit's usable area
    for (const Case& c : {Case{iniWith(""), 1, 1, fit}, Case{iniWith(""), 2, 2, 0.5}, Case{iniWith(""), 3, 0, 1.0},
                          Case{iniWith("SoftModeFlag=1\r\n"), 2, 0, 1.0},
                          Case{iniWith("SoftModeFlag=1\r\n"), 3, 1, fit},
                          // Full screen: the picture is always fitted; the key does nothing.
                          Case{"Start=0\r\nWindowModeFlag=0\r\n", 2, 0, 1.0}}) {
        KeyRun r;
        r.run(presses("F4", c.presses), 3 + 3 * c.presses, c.ini);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.rt->status.windowSizeState, c.state) << c.ini << " x" << c.presses;
        EXPECT_DOUBLE_EQ(r.kit->windowMagnification(), c.magnification) << c.ini << " x" << c.presses;
    }
}

TEST(FunctionKeys, FrameSkipKeyKeepsItsOwnCycle) {
    // Game.ini asks for level 2; the key's first press still gives 1, and the level
    // in use at the end is written back.
    struct Case {
        int presses, level;
    };
    for (Case c : {Case{0, 2}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{4, 1}}) {
        KeyRun r;
        r.run(presses("F5", c.presses), 3 + 3 * c.presses, iniWith("FrameSkip=2\r\n"));
        EXPECT_EQ(r.rt->session.frameSkipLevel, c.level) << c.presses << " presses";
        EXPECT_EQ(r.rt->variables.readInt(9000033), c.level);
        EXPECT_NE(r.file("Game.ini").find("FrameSkip=" + std::to_string(c.level)), std::string::npos);
    }
}

TEST(FunctionKeys, TitleKeyStartsANewPlayCycle) {
    KeyRun r(json{{"title", "T"},
                  {"commonEvents", json::array({json{{"name", "Count"},
                                                     {"trigger", "parallelAlways"},
                                                     {"script", json::array({json{{"set", "V0"}, {"+=", 1}},
                                                                             json{{"wait", 1}}})}}})}});
    r.run("20 press F12\n", 30);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.rt->playCycles, 2);
    EXPECT_EQ(r.rt->session.runState, core::kRunning);
    // The counter started again from 0 with the new play cycle.
    EXPECT_GT(r.value(2000000), 0);
    EXPECT_LT(r.value(2000000), 10);
}

TEST(FunctionKeys, InformationKeySwitchesTheWindowTitle) {
    KeyRun normal;
    normal.run("", 4);
    EXPECT_EQ(normal.kit->windowTitle(), "『T』 　　ZOLT RPGエディター <F8:情報変更>");
    KeyRun toggled;
    toggled.run("3 press F8\n", 70);
    EXPECT_EQ(toggled.rt->status.infoMode, 1);
    EXPECT_EQ(toggled.kit->windowTitle().rfind("[描画FPS", 0), 0u) << toggled.kit->windowTitle();
    EXPECT_NE(toggled.kit->windowTitle().find("ﾌﾚｰﾑｽｷｯﾌﾟ(※F5)[ｽｷｯﾌﾟなし]"), std::string::npos);
    // Test play starts with the rate line, with the author's details.
    KeyRun test;
    test.run("", 70, iniWith(""), true);
    EXPECT_EQ(test.rt->status.infoMode, 1);
    EXPECT_NE(test.kit->windowTitle().find("[Ev処理時間]="), std::string::npos) << test.kit->windowTitle();
    // Only F8 changes it: a return to title keeps the title the author chose.
    KeyRun back;
    back.run("3 press F8\n20 press F12\n", 40, iniWith(""), true);
    EXPECT_EQ(back.rt->playCycles, 2);
    EXPECT_EQ(back.rt->status.infoMode, 0);
    EXPECT_EQ(back.kit->windowTitle(), "『T』 　　ZOLT RPGエディター <F8:情報変更>");
}

TEST(FunctionKeys, RatesAndPlayClockRunOnTheVirtualClock) {
    KeyRun r;
    r.run("", 130);
    // 130 frames at 60 per second are a little over two seconds.
    EXPECT_EQ(r.value(9000029), 2);
    EXPECT_EQ(r.value(9000031), 60);
    EXPECT_EQ(r.value(9000032), 60);
    EXPECT_GE(r.value(9000030), 0);
    EXPECT_LT(r.value(9000030), 1000);
}

TEST(FunctionKeys, ScreenshotKeyWritesTheFrameAndShowsTheBanner) {
    KeyRun r;
    r.run("4 press PRINTSCREEN\n6 press PRINTSCREEN\n", 6);
    EXPECT_EQ(r.rt->status.screenshots,
              (std::vector<std::string>{"ScreenShot_2024_0203_09_05_07.png", "ScreenShot_2024_0203_09_05_07_2.png"}));
    EXPECT_TRUE(std::filesystem::exists(r.dir.path() / "ScreenShot_2024_0203_09_05_07_2.png"));
    // The banner stays over the last frame: a green band on the black map.
    const uint32_t band = r.kit->graphics().pixel(2, 200);
    EXPECT_GT((band >> 8) & 0xFF, 40u);
    EXPECT_EQ((band >> 16) & 0xFF, 0u);
    // The saved picture is the frame without the banner.
    const std::string png = r.file("ScreenShot_2024_0203_09_05_07.png");
    kit::Graphics g;
    const int h = g.createGraphFromMem(png.data(), png.size());
    ASSERT_GT(h, 0);
    EXPECT_EQ(g.graphPixel(h, 2, 200), 0xFF000000u);

    KeyRun off;
    off.run("4 press PRINTSCREEN\n", 6, iniWith("ScreenShotFlag=0\r\n"));
    EXPECT_TRUE(off.rt->status.screenshots.empty());
    EXPECT_FALSE(std::filesystem::exists(off.dir.path() / "ScreenShot_2024_0203_09_05_07.png"));
}

TEST(FunctionKeys, AltEnterSwitchesFullScreenAndGameIniKeepsIt) {
    KeyRun r;
    r.run("3 down ALT\n4 down ENTER\n", 6);
    EXPECT_FALSE(r.kit->windowed());
    // Enter of the chord is the window's, not the game's.
    EXPECT_EQ(r.kit->devices().keys[28], 0);
    EXPECT_FALSE(r.rt->input.confirm.held);
    EXPECT_NE(r.file("Game.ini").find("WindowModeFlag=0"), std::string::npos);
    r.run("", 2, "");  // the next run starts full screen
    EXPECT_FALSE(r.kit->windowed());
}

TEST(FunctionKeys, AReplayShowsItsClock) {
    // Three minutes without input (750 runs of 240 frames).
    shell::ReplayRecords log{{250}, {0}};
    for (int i = 0; i < 750; ++i) log.append({240}, {0});
    KeyRun r;
    r.run("", 20, iniWith(""), false, log);
    EXPECT_TRUE(r.rt->session.replayPlaying);
    // "00:00:00" in (235, 235, 255) at the bottom right, over the black map.
    int clockPixels = 0;
    for (int y = 460; y < 480; ++y)
        for (int x = 530; x < 640; ++x) clockPixels += r.kit->graphics().pixel(x, y) == 0xFFEBEBFFu;
    EXPECT_GT(clockPixels, 20);
    KeyRun live;
    live.run("", 20);
    EXPECT_EQ(live.kit->graphics().pixel(560, 470), 0xFF000000u);
}

json namedVariables(int count) {
    json names = json::array();
    for (int i = 0; i < count; ++i) names.push_back(json{{"name", "N" + std::to_string(i)}});
    return json{{"title", "T"},
                {"databases",
                 {{"system", json::array({json{{"type", 4}, {"entries", json::array({json{{"name", "Hello"}}})}},
                                          json{{"type", 14}, {"entries", names}}})}}},
                {"commonEvents", json::array({json{{"name", "Set"},
                                                   {"trigger", "parallelAlways"},
                                                   {"script", json::array({json{{"set", "V1"}, {"=", -42}},
                                                                           json{{"wait", 1}}})}}})}};
}

TEST(FunctionKeys, VariableViewListsNamedVariablesAndPagesOnlyInTestPlay) {
    KeyRun r(namedVariables(200));
    r.run("4 press F9\n", 5, iniWith(""), true);
    // 1 + 1 + 200 + 1 + 1 + 2 headers = 206 lines: a fourth column, so two pages.
    EXPECT_EQ(r.rt->status.variableViewPages, 2);
    auto lines = shell::variableViewLines(r.rt->events.main(), r.rt->variables, r.rt->databases.system);
    ASSERT_GE(lines.size(), 206u);
    EXPECT_EQ(lines[1], core::sjis("■通常変数-----"));
    EXPECT_EQ(lines[3], core::sjis("■V0-01:  -42(N1)"));
    EXPECT_EQ(lines[202], core::sjis("■文字列変数---"));
    EXPECT_EQ(lines[203], core::sjis("●S00:(Hello)"));
    EXPECT_EQ(lines[204], core::sjis("■ｼｽﾃﾑ変数-----"));

    KeyRun normal(namedVariables(200));
    normal.run("4 press F9\n", 5);
    EXPECT_EQ(normal.rt->status.variableViewPages, 0);
}

} // namespace
