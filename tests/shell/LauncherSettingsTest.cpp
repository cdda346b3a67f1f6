/*
 * Tests for how the launcher settings in Game.ini are read, written and formatted. The
 * parameterised cases feed text to parse and compare every field with the expected value. The
 * other tests go through UserFiles on a temporary game folder: reading a missing file, writing and
 * then comparing the exact bytes and reading them back, and checking that a write leaves an
 * identical file in place. The last test checks that a long proxy text survives parse and format
 * whole.
 */
#include "shell/LauncherSettings.h"

#include "core/Text.h"
#include "kit/UserFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using shell::LauncherSettings;

namespace {

// One parse case: the integers and strings are the field values expected after parsing text, and
// name becomes the test's suffix.
struct IniCase {
    const char* name;
    const char* text;
    int start, soft, window, sound, skip;
    const char* proxy;
    const char* port;
    int shot;
};

class GameIniTest : public ::testing::TestWithParam<IniCase> {};

// Each case starts from a default-constructed object, so any key the text lacks shows its default.
// The Empty case shows these defaults: sound 3, screenshot 1, and 0 or empty for all the rest.
TEST_P(GameIniTest, Reads) {
    const IniCase& c = GetParam();
    LauncherSettings s;
    s.parse(c.text);
    EXPECT_EQ(s.start, c.start);
    EXPECT_EQ(s.softModeFlag, c.soft);
    EXPECT_EQ(s.windowModeFlag, c.window);
    EXPECT_EQ(s.seAndBgm, c.sound);
    EXPECT_EQ(s.frameSkip, c.skip);
    EXPECT_EQ(s.proxy, c.proxy);
    EXPECT_EQ(s.proxyPort, c.port);
    EXPECT_EQ(s.screenShotFlag, c.shot);
}

// Taken together, the expectations give the parse rules: blanks inside keys and values are
// ignored, only one digit is read ("12" gives 1), a non-digit gives 0, the first occurrence wins,
// and keys are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameIniTest,
    ::testing::Values(
        IniCase{"Written", "Start=0\r\nSoftModeFlag=1\r\nWindowModeFlag=1\r\nSEandBGM=2  # c\r\nFrameSkip=1\r\n"
                           "Proxy=host\r\nProxyPort=8080\r\nScreenShotFlag=0",
                0, 1, 1, 2, 1, "host", "8080", 0},
        IniCase{"Empty", "", 0, 0, 0, 3, 0, "", "", 1},
        IniCase{"BlanksAnywhere", "Frame Skip = 2\r\nStart = -3\r\n", -3, 0, 0, 3, 2, "", "", 1},
        IniCase{"TwoDigitFrameSkipReadsOneDigit", "FrameSkip=12\r\n", 0, 0, 0, 3, 1, "", "", 1},
        IniCase{"NonDigitReadsZero", "SEandBGM=x\r\nScreenShotFlag=\r\n", 0, 0, 0, 0, 0, "", "", 0},
        IniCase{"LfOnlyKeepsTheLastCharacter", "Proxy=abc\nProxyPort=81\nStart=1", 1, 0, 0, 3, 0, "abc", "81", 1},
        IniCase{"ProxyBlanksRemoved", "Proxy= my host \r\n", 0, 0, 0, 3, 0, "myhost", "", 1},
        IniCase{"ProxyAtTheEndOfTheText", "Proxy=end", 0, 0, 0, 3, 0, "end", "", 1},
        IniCase{"FirstOccurrenceCounts", "FrameSkip=1\r\nFrameSkip=2\r\n", 0, 0, 0, 3, 1, "", "", 1},
        IniCase{"CaseMatters", "seandbgm=1\r\n", 0, 0, 0, 3, 0, "", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The values set before the call show which fields read() leaves alone when the file is missing,
// and which ones it resets to the first-run values.
TEST(GameIni, MissingFileGivesTheFirstRunDefaults) {
    testsupport::TempDir dir;
    kit::GameFolder folder(dir.str());
    kit::UserFiles files(folder);
    LauncherSettings s;
    s.proxy = "kept";
    s.screenShotFlag = 0;
    EXPECT_EQ(s.read(files), -1);
    EXPECT_EQ(s.start, -1);
    EXPECT_EQ(s.windowModeFlag, 1);
    EXPECT_EQ(s.seAndBgm, 3);
    EXPECT_EQ(s.proxy, "kept");
    EXPECT_EQ(s.screenShotFlag, 0);
}

TEST(GameIni, WritesTheEightLinesExactly) {
    testsupport::TempDir dir;
    kit::GameFolder folder(dir.str());
    kit::UserFiles files(folder);
    LauncherSettings s;
    s.windowModeFlag = 0;
    s.seAndBgm = 1;
    s.proxy = "p x";
    s.proxyPort = "99";
    // The expected text shows that the three arguments supply Start, SoftModeFlag and FrameSkip,
    // in that order. The other fields come from the object.
    ASSERT_TRUE(s.write(files, 1, 1, 2));
    auto bytes = folder.readAll("Game.ini");
    ASSERT_TRUE(bytes);
    // There are eight lines joined by CRLF with no trailing line break. The SEandBGM comment is
    // Shift-JIS. The proxy is written with its blank, although reading drops it ("px" below).
    std::string want = "Start=1\r\nSoftModeFlag=1\r\nWindowModeFlag=0\r\nSEandBGM=1" +
                       core::sjis("  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり") +
                       "\r\nFrameSkip=2\r\nProxy=p x\r\nProxyPort=99\r\nScreenShotFlag=1";
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), want);
    LauncherSettings back;
    EXPECT_EQ(back.read(files), 1);
    EXPECT_EQ(back.frameSkip, 2);
    EXPECT_EQ(back.seAndBgm, 1);
    EXPECT_EQ(back.proxy, "px");
}

// The file is written at every start and end of a run: a file that already says
// the same is not replaced, a different one is.
TEST(GameIni, AnUnchangedFileIsLeftAlone) {
    testsupport::TempDir dir;
    kit::GameFolder folder(dir.str());
    kit::UserFiles files(folder);
    const std::string path = dir.str() + "/Game.ini";
    // The lambda returns 0 when stat fails, so a 0 from it means no file.
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : (ino_t)0;
    };
    LauncherSettings s;
    ASSERT_TRUE(s.write(files, 0, 0, 0));
    const ino_t first = inode();
    ASSERT_NE(first, (ino_t)0);
    // An extra link keeps the first file's inode number from being reused.
    const std::string keep = dir.str() + "/first";
    ASSERT_EQ(::link(path.c_str(), keep.c_str()), 0);
    ASSERT_TRUE(s.write(files, 0, 0, 0));
    // An unchanged inode means the same file is still there. After the write with start 1 below, a
    // new inode shows the file was replaced.
    EXPECT_EQ(inode(), first);
    ASSERT_TRUE(s.write(files, 1, 0, 0));
    EXPECT_NE(inode(), first);
    LauncherSettings back;
    ASSERT_EQ(back.read(files), 1);
    EXPECT_EQ(back.start, 1);
}

// A 5000-character proxy passes through both parse and format unshortened.
TEST(GameIni, LongProxyTextsAreKeptWhole) {
    LauncherSettings s;
    std::string longProxy(5000, 'a');
    s.parse("Proxy=" + longProxy + "\r\nScreenShotFlag=0");
    EXPECT_EQ(s.proxy, longProxy);
    EXPECT_NE(s.format(0, 0, 0).find(longProxy), std::string::npos);
}

} // namespace
