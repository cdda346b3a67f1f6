/*
 * Tests kit::GameFolder, which maps game paths (backslashes, any letter case, CP932 names) onto
 * files under one root folder and refuses anything that would reach outside it. The fixture lays
 * out a small tree whose names are stored on disk in mixed spellings and encodings. The same
 * folder also backs kit::FileLayer's handle-based reading, and wildcardMatch supplies the pattern
 * test that list uses.
 */
#include "kit/GameFolder.h"

#include "kit/FileLayer.h"
#include "kit/Wildcard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using kit::GameFolder;
using testsupport::TempDir;

namespace {

class GameFolderTest : public ::testing::Test {
protected:
    // One name is stored as raw CP932 bytes and another as UTF-8, so a lookup must match either
    // spelling on disk. The 0x5C trail byte would look like a backslash separator to any code that
    // splits before decoding.
    void SetUp() override {
        dir.write("Data/BasicData/Game.dat", "GAME");
        dir.write("Data/\x83\x5c.txt", "raw cp932 name");  // "ソ" whose trail byte is 0x5C
        dir.write("Data/\xe3\x83\x86.txt", "utf-8 name");  // "テ"
        dir.write("Save/readme.TXT", "x");
    }
    TempDir dir;
};

TEST_F(GameFolderTest, ResolvesEveryComponentCaseInsensitively) {
    GameFolder f(dir.str());
    auto p = f.resolve("data\\BASICDATA\\game.DAT");
    ASSERT_TRUE(p);
    // The resolved path carries the spelling found on disk, not the spelling asked for.
    EXPECT_EQ(*p, f.root() + "/Data/BasicData/Game.dat");
    EXPECT_TRUE(f.resolve("Data/BasicData/Game.dat"));
    EXPECT_EQ(f.fileSize("DATA\\basicdata\\GAME.dat"), 4);
    EXPECT_FALSE(f.resolve("Data\\BasicData\\Missing.dat"));
    // A missing file has size -1.
    EXPECT_EQ(f.fileSize("Data\\Missing"), -1);
}

TEST_F(GameFolderTest, FindsNamesStoredAsRawCp932OrUtf8) {
    GameFolder f(dir.str());
    auto raw = f.readAll("Data\\\x83\x5c.txt");
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::string(raw->begin(), raw->end()), "raw cp932 name");
    // The request is CP932 while the name on disk is UTF-8; both are compared as the same letter.
    auto utf = f.readAll("Data\\\x83\x65.txt");  // "テ" in CP932
    ASSERT_TRUE(utf);
    EXPECT_EQ(std::string(utf->begin(), utf->end()), "utf-8 name");
}

TEST_F(GameFolderTest, RefusesPathsThatLeaveTheGameFolder) {
    std::filesystem::create_directories(dir.path() / "outside");
    TempDir other;
    other.write("secret.txt", "s");
    std::filesystem::create_symlink(other.path() / "secret.txt", dir.path() / "Data" / "link.txt");
    std::filesystem::create_directory_symlink(other.path(), dir.path() / "Data" / "away");
    GameFolder f((dir.path()).string());
    // This covers parent steps even when they would end back inside, absolute, drive and UNC
    // forms, and symbolic links to a file and to a folder outside the root.
    for (const char* bad : {"..\\x", "Data\\..\\..\\etc\\passwd", "Data/../Data/BasicData/Game.dat", "/etc/passwd",
                            "\\etc\\passwd", "C:\\Windows\\win.ini", "\\\\server\\share\\x", "Data\\link.txt",
                            "Data\\away\\secret.txt"}) {
        // All three lookups must refuse, including the one used for writing.
        EXPECT_FALSE(f.resolve(bad)) << bad;
        EXPECT_FALSE(f.readAll(bad)) << bad;
        EXPECT_FALSE(f.resolveForWrite(bad)) << bad;
    }
    EXPECT_FALSE(f.writeAll("Data\\away\\new.txt", "x", 1));
    // The refused write must not have created the file in the linked folder either.
    EXPECT_FALSE(std::filesystem::exists(other.path() / "new.txt"));
    EXPECT_FALSE(f.removeFile("Data\\link.txt"));
}

TEST_F(GameFolderTest, WritesListsAndRemovesInsideTheFolder) {
    GameFolder f(dir.str());
    EXPECT_TRUE(f.makeFolder("save"));  // exists already as "Save"
    // The request's "SAVE" folder lands in the existing "Save" rather than creating a second
    // folder.
    EXPECT_TRUE(f.writeAll("SAVE\\SaveData01.sav", "abc", 3));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Save" / "SaveData01.sav"));
    // Overwriting reuses the existing spelling.
    EXPECT_TRUE(f.writeAll("save\\savedata01.SAV", "abcd", 4));
    EXPECT_EQ(f.fileSize("Save\\SaveData01.sav"), 4);
    auto entries = f.list("Save", "*.txt");
    ASSERT_EQ(entries.size(), 1u);
    // The pattern matches regardless of case, and the entry keeps its on-disk spelling.
    EXPECT_EQ(entries[0].name, "readme.TXT");
    auto all = f.list("", "*");
    ASSERT_EQ(all.size(), 2u);
    // Listing the root returns its two folders, with Data expected first and marked as a folder.
    EXPECT_EQ(all[0].name, "Data");
    EXPECT_TRUE(all[0].isFolder);
    EXPECT_TRUE(f.copyFile("Save\\SaveData01.sav", "Save\\SaveData00.sav"));
    EXPECT_EQ(f.fileSize("Save\\SaveData00.sav"), 4);
    EXPECT_TRUE(f.removeFile("Save\\SaveData00.sav"));
    EXPECT_FALSE(f.exists("Save\\SaveData00.sav"));
    EXPECT_GT(f.freeBytes(), 0);
}

// The whole name must match: '?' takes exactly one character, and '*' takes any run, including an
// empty one.
TEST(Wildcard, MatchesWholeNamesWithoutRegardToCase) {
    struct Case {
        const char32_t *pattern, *text;
        bool match;
    } cases[] = {
        {U"*", U"", true},           {U"*", U"abc", true},          {U"*.ttf", U"Font.TTF", true},
        {U"*.ttf", U"font.ttc", false}, {U"icon???.png", U"icon012.png", true}, {U"icon???.png", U"icon12.png", false},
        {U"a*b*c", U"aXbYc", true},  {U"a*b*c", U"aXbYcZ", false},  {U"*a", U"bab", false},
        {U"**x", U"yx", true},       {U"?", U"", false},            {U"", U"", true},
        {U"*ソ*", U"テソテ", true},   {U"a*?c", U"abc", true},       {U"a*?c", U"ac", false},
    };
    // On failure, the first code point of the pattern identifies the case.
    for (const Case& c : cases) EXPECT_EQ(kit::wildcardMatch(c.pattern, c.text), c.match) << (int)(c.pattern[0]);
}

TEST(Wildcard, PatternsOfManyStarsStayQuick) {
    // Backtracking over every "*" would try about 10^13 ways here before failing.
    const std::u32string text(200, U'a');
    EXPECT_FALSE(kit::wildcardMatch(U"*a*a*a*a*a*a*a*a*a*a*a*a*b", text));
    // The same pattern without the final 'b' must succeed just as fast.
    EXPECT_TRUE(kit::wildcardMatch(U"*a*a*a*a*a*a*a*a*a*a*a*a*", text));
}

TEST_F(GameFolderTest, FileLayerReadsByHandleAndLine) {
    GameFolder f(dir.str());
    dir.write("Data/list.txt", "one\r\ntwo\nthree");
    kit::FileLayer files(f);
    // A missing file opens as handle 0, and its size is -1.
    EXPECT_EQ(files.open("Data\\none.txt"), 0);
    EXPECT_EQ(files.size("Data\\none.txt"), -1);
    int h = files.open("data\\LIST.txt");
    ASSERT_GT(h, 0);
    EXPECT_EQ(files.readLine(h), "one");
    // Both "\r\n" and "\n" end a line and are stripped.
    EXPECT_EQ(files.readLine(h), "two");
    EXPECT_EQ(files.readLine(h), "three");
    // The last line is returned even without a newline, and the next read gives an empty result.
    EXPECT_FALSE(files.readLine(h));
    EXPECT_TRUE(files.eof(h));
    files.close(h);
    int h2 = files.open("Data\\list.txt");
    // A handle opened right after close is not the one that was closed.
    EXPECT_NE(h2, h);
    char buf[3];
    EXPECT_EQ(files.read(h2, buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "one");
}

TEST(GameFolderSplit, DecodesBeforeSplittingAndDropsEmptyParts) {
    // The doubled backslash gives an empty part and "." gives another; both are dropped, leaving
    // Data, the CP932 letter and x.png.
    auto parts = GameFolder::splitGamePath("Data\\\\\x83\x5c\\.\\x.png");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[1], "\xe3\x82\xbd");  // "ソ" kept whole
}

} // namespace
